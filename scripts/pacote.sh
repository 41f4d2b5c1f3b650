#!/usr/bin/env bash
# Builds the Debian packages (zorvan-wallet, zorvan-cli, zorvan-node: dpkg-buildpackage from a
# copy of the tree in build-deb/), checks them as Debian and the desktops do (lintian with no
# error or warning, desktop-file-validate, appstreamcli validate, hardening-check), checks that
# `cmake --install` lays out the tree the packages carry, installs the three with apt-get on this
# machine and runs the packages' own smoke test (debian/tests/fumaca, what autopkgtest runs)
# against the installed programs. Needs root (or sudo), as apt-get does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh construir pacote
source scripts/ambiente.sh
source scripts/deb.sh

falha() { echo "pacote: $*" >&2; exit 1; }

changes=$(zorvan_deb build-deb)
debs=()
for programa in zorvan-wallet zorvan-cli zorvan-node; do
  debs+=("$(ls build-deb/"${programa}"_*.deb)")
done
for deb in "${debs[@]}"; do
  echo "pacote: $deb"
  dpkg-deb --contents "$deb" | awk '{print "  " $6}'
done

# The package's own checks, on the .changes (every package, the debug symbols' too) and on
# the files.
lintian --fail-on error,warning --display-info "$changes" || falha "lintian"
# libcurl, which the desktop program's transport module links (dpkg-shlibdeps sees it there, as
# the program loads the module only at its first request), and what dpkg-shlibdeps cannot see:
# Qt's platform plugins, the emoji font.
depende=$(dpkg-deb -f "${debs[0]}" Depends)
for dependencia in "libcurl4 " qt6-qpa-plugins fonts-noto-color-emoji; do
  [[ "$depende" == *"$dependencia"* ]] || falha "zorvan-wallet não depende de $dependencia: $depende"
done
conteudo=$(mktemp -d)
trap 'rm -rf "$conteudo"' EXIT
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$conteudo"; done
desktop-file-validate "$conteudo/usr/share/applications/io.zorvan.wallet.desktop" || falha "desktop-file-validate"
# --no-net: the screenshots' addresses are not fetched (CI has no network).
appstreamcli validate --no-net "$conteudo/usr/share/metainfo/io.zorvan.wallet.metainfo.xml" ||
  falha "appstreamcli validate"
# --nocfprotection: Debian 12's own start files carry no control-flow note, so that check cannot
# pass for any program here. Stack clash protection shows as "unknown" either way: the check
# sees the probes only where a function allocates a large or variable stack frame.
hardening-check --nocfprotection "$conteudo"/usr/bin/zorvan-wallet "$conteudo"/usr/bin/zorvan-cli \
  "$conteudo"/usr/bin/zorvan-node || falha "hardening-check"
# The transport module is compiled with _FORTIFY_SOURCE like the rest, but its only libc string
# calls are the memcpy/memmove of inlined std::string code, which the fortified headers leave
# plain, so the check finds no protected function there; every other check applies.
hardening-check --nocfprotection --nofortify "$conteudo"/usr/lib/*/zorvan-wallet/zorvan-transporte-curl.so ||
  falha "hardening-check (módulo de transporte)"
# hardening-check cannot tell whether stack clash protection was asked for, so the build's own
# (verbose) log is read: every compile carried it.
compilacoes=$(grep -E ' -o [^ ]+\.o -c ' build-deb/dpkg-buildpackage.log || true)
[ -n "$compilacoes" ] || falha "nenhuma compilação no registro do dpkg-buildpackage"
sem=$(grep -v -e '-fstack-clash-protection' <<<"$compilacoes" || true)
[ -z "$sem" ] || falha "compilação sem -fstack-clash-protection: $(head -n 1 <<<"$sem")"
# `cmake --install` (debian/tmp) and the three packages hold the same files, but for what
# debhelper writes for each package (copyright and changelogs, lintian's overrides).
arvore() { (cd "$1" && find . ! -type d | grep -vE '^\./usr/share/(doc|lintian)/' | sort); }
diff <(arvore build-deb/zorvan-wallet-*/debian/tmp) <(arvore "$conteudo") ||
  falha "cmake --install e os pacotes diferem"

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends \
  -o DPkg::Lock::Timeout=300 --reinstall "${debs[@]/#/./}" >/dev/null

AUTOPKGTEST_TMP=$(mktemp -d) bash debian/tests/fumaca || falha "debian/tests/fumaca"
echo "pacote: zorvan-wallet, zorvan-cli e zorvan-node instalados e funcionando"
