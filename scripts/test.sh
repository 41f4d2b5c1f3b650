#!/usr/bin/env bash
# Builds and runs every test (the benchmarks are built too, so they keep compiling); the last
# line says how many ran and how many failed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh construir testes bench || exit 1
bash scripts/build.sh -DBUILD_TESTING=ON -DZORVAN_BENCH=ON || exit 1
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600 2>&1 | tee ctest.log
estado=${PIPESTATUS[0]}
grep -E '[0-9]+% tests passed' ctest.log | tail -n 1
exit "$estado"
