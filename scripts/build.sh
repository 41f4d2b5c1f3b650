#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/ (Release).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVAN_AVISOS_COMO_ERROS=ON >/dev/null
cmake --build build -j2
