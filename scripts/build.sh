#!/usr/bin/env bash
# Installs what building needs, configures and builds the three programs into build/ (Release,
# with the hardening flags of scripts/ambiente.sh).
#   bash scripts/build.sh [CMAKE-ARGUMENT...]
# A new build/ has the tests off; scripts/test.sh turns them on (-DBUILD_TESTING=ON), and a
# build/ configured before keeps what it had.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh construir
source scripts/ambiente.sh
zorvan_endurecer
novo=()
[ -f build/CMakeCache.txt ] || novo=(-DBUILD_TESTING=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVAN_AVISOS_COMO_ERROS=ON "${novo[@]}" "${ZORVAN_CMAKE[@]}" "$@" >/dev/null
cmake --build build -j"$ZORVAN_JOBS"
