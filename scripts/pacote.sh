#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB in build/), checks it as Debian and the desktops do
# (lintian with no error or warning, desktop-file-validate, appstreamcli validate,
# hardening-check), installs it with apt-get on this machine and tries the installed programs
# from their installed paths:
#   zorvan-cli --help and --version; zorvan-node serving /info for a few seconds; zorvan-wallet
#   offscreen up to its first screen. Needs root (or sudo), as apt-get does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
rm -f build/zorvan-wallet_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/zorvan-wallet_*.deb)
echo "pacote: $deb"
dpkg-deb --contents "$deb" | awk '{print $6}'

falha() { echo "pacote: $*" >&2; exit 1; }

# The package's own checks, on the .deb and on its files.
# The desktop program loads libcurl on first use, where dpkg-shlibdeps cannot see it.
[[ "$(dpkg-deb -f "$deb" Depends)" == *"libcurl4 "* ]] || falha "libcurl4 falta nas dependências"
lintian --fail-on error,warning --display-info "$deb" || falha "lintian"
conteudo=$(mktemp -d)
dpkg-deb -x "$deb" "$conteudo"
desktop-file-validate "$conteudo/usr/share/applications/io.zorvan.wallet.desktop" || falha "desktop-file-validate"
# --no-net: the screenshots' addresses are not fetched (CI has no network).
appstreamcli validate --no-net "$conteudo/usr/share/metainfo/io.zorvan.wallet.metainfo.xml" ||
  falha "appstreamcli validate"
# Debian 12's own start files carry no control-flow note, so that check cannot pass here.
hardening-check --nocfprotection "$conteudo"/usr/bin/zorvan-wallet "$conteudo"/usr/bin/zorvan-cli \
  "$conteudo"/usr/bin/zorvan-node || falha "hardening-check"
rm -rf "$conteudo"

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends \
  -o DPkg::Lock::Timeout=300 --reinstall "./$deb" >/dev/null

tmp=$(mktemp -d)
no_pid=""
trap '[ -n "$no_pid" ] && kill "$no_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
mkdir -p "$HOME"
cd "$tmp"

# The command line, and the manual pages beside it.
/usr/bin/zorvan-cli --help | grep -q '^uso: zorvan-cli' || falha "zorvan-cli --help"
/usr/bin/zorvan-cli --version | grep -q '^zorvan-cli [0-9]' || falha "zorvan-cli --version"
for programa in zorvan-wallet zorvan-cli zorvan-node; do
  [ -s "/usr/share/man/man1/$programa.1.gz" ] || falha "sem manual de $programa"
done

# The node: starts, answers /info, keeps running, stops cleanly on SIGTERM.
/usr/bin/zorvan-node --dados "$tmp/no" --porta 0 --arquivo-porta "$tmp/porta" 2>"$tmp/no.log" &
no_pid=$!
for _ in $(seq 1 100); do [ -s "$tmp/porta" ] && break; sleep 0.1; done
[ -s "$tmp/porta" ] || falha "zorvan-node nao publicou a porta: $(cat "$tmp/no.log")"
porta=$(cat "$tmp/porta")
exec 3<>"/dev/tcp/127.0.0.1/$porta"
printf 'GET /info HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
resposta=$(cat <&3)
exec 3<&-
grep -q '"bloco_altura"' <<<"$resposta" || falha "zorvan-node /info: $resposta"
sleep 3
kill -0 "$no_pid" 2>/dev/null || falha "zorvan-node parou sozinho: $(cat "$tmp/no.log")"
kill -TERM "$no_pid"
wait "$no_pid" || falha "zorvan-node terminou com erro: $(cat "$tmp/no.log")"
no_pid=""

# The wallet, offscreen, from the folder its desktop entry starts it in: it must still be running
# (showing its first screen) when stopped, and have decided that screen (the wallet folder, which
# the first screen lists, exists).
cd /usr/share/zorvan-wallet
set +e
QT_QPA_PLATFORM=offscreen timeout -s TERM 8 /usr/bin/zorvan-wallet 2>"$tmp/wallet.log"
estado=$?
set -e
[ "$estado" -eq 124 ] || falha "zorvan-wallet saiu com $estado: $(cat "$tmp/wallet.log")"
[ -d "$XDG_CONFIG_HOME/kuvra_wallet" ] || falha "zorvan-wallet nao chegou a primeira tela"
echo "pacote: zorvan-cli, zorvan-node e zorvan-wallet instalados e funcionando"
