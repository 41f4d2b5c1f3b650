#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail
pacotes=(
  g++ cmake ninja-build ccache pkg-config
  libssl-dev libsecp256k1-dev libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev libicu-dev
  libcpp-httplib-dev libsqlite3-dev libsodium-dev libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libqrencode-dev qt6-translations-l10n fonts-noto-color-emoji libzxing-dev
  clang libclang-rt-14-dev
  python3 lintian devscripts desktop-file-utils appstream
  xvfb xdotool
)
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update
$sudo_cmd apt-get install -y --no-install-recommends "${faltam[@]}"
