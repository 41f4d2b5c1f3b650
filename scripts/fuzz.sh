#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for a fixed time.
#   bash scripts/fuzz.sh [SECONDS [TARGET...]]      (default: 30 s each, every target)
# Targets: codec carteira quantia mnemonic offline. Each starts from its seeds in fuzz/corpus/
# and keeps what it learns in build-fuzz/corpus/; a finding (crash, leak, broken property,
# an allocation above 64 MiB, an input slower than 60 s) is saved in build-fuzz/achados/ and
# ends the script with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${1:-30}
shift || true
alvos=("$@")
[ ${#alvos[@]} -eq 0 ] && alvos=(codec carteira quantia mnemonic offline)

bash scripts/deps.sh construir fuzz
source scripts/ambiente.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORVAN_FUZZ=ON -DBUILD_TESTING=OFF -DZORVAN_BENCH=OFF -DZORVAN_AVISOS_COMO_ERROS=ON "${ZORVAN_CACHE[@]}" >/dev/null
cmake --build build-fuzz -j"$ZORVAN_JOBS" --target fuzz

mkdir -p build-fuzz/achados
for alvo in "${alvos[@]}"; do
  mkdir -p "build-fuzz/corpus/$alvo"
  echo "fuzz_$alvo: ${segundos} s"
  build-fuzz/fuzz/"fuzz_$alvo" "build-fuzz/corpus/$alvo" "fuzz/corpus/$alvo" \
    -max_total_time="$segundos" -timeout=60 -rss_limit_mb=2048 -malloc_limit_mb=64 \
    -artifact_prefix="build-fuzz/achados/$alvo-" -print_final_stats=1 2>"build-fuzz/fuzz_$alvo.log" || {
    tail -n 40 "build-fuzz/fuzz_$alvo.log" >&2
    echo "fuzz_$alvo: achado em build-fuzz/achados/" >&2
    exit 1
  }
  grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/fuzz_$alvo.log" | tr '\n' ' '
  echo
done
