#!/usr/bin/env bash
# Installs the Debian packages a task needs; does nothing when all are present.
#   bash scripts/deps.sh [GROUP...]      (default: construir)
# Groups:
#   construir      building the three programs (what the source package's Build-Depends name)
#   executar       running the desktop program well: Qt's translations, the emoji font
#   testes         the test suite (GoogleTest, the test nodes' HTTP library, ZXing, and what the
#                  screen tests check: Qt's translations, the emoji font)
#   bench          the benchmarks
#   fuzz           the libFuzzer targets (clang)
#   pacote         building and checking the Debian packages
#   estilo, tidy   the layout check (clang-format) and clang-tidy
set -euo pipefail
declare -A grupos=(
  [construir]="g++ cmake ninja-build ccache pkgconf dpkg-dev python3
               libssl-dev libsecp256k1-dev libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev libicu-dev
               libsqlite3-dev libsodium-dev libboost-dev qt6-base-dev libqrencode-dev"
  [executar]="qt6-translations-l10n fonts-noto-color-emoji"
  [testes]="libgtest-dev libgmock-dev libcpp-httplib-dev libzxing-dev qt6-translations-l10n fonts-noto-color-emoji
               xvfb xdotool"
  [bench]="libbenchmark-dev libcpp-httplib-dev"
  [fuzz]="clang libclang-rt-14-dev"
  [pacote]="debhelper lintian devscripts desktop-file-utils appstream"
  [estilo]="clang-format-14"
  [tidy]="clang-tidy-14"
)
pedidos=("$@")
[ ${#pedidos[@]} -eq 0 ] && pedidos=(construir)
pacotes=()
for grupo in "${pedidos[@]}"; do
  [ -n "${grupos[$grupo]+x}" ] || { echo "deps.sh: grupo desconhecido: $grupo (${!grupos[*]})" >&2; exit 2; }
  read -r -a lista <<<"$(echo ${grupos[$grupo]})"
  pacotes+=("${lista[@]}")
done
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update
$sudo_cmd apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 $(printf '%s\n' "${faltam[@]}" | sort -u)
