#!/usr/bin/env bash
# Builds and runs every test; the last line says how many ran and how many failed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh || exit 1
cd build
ctest --output-on-failure -j2 --timeout 600 2>&1 | tee ctest.log
estado=${PIPESTATUS[0]}
grep -E '[0-9]+% tests passed' ctest.log | tail -n 1
exit "$estado"
