#!/usr/bin/env bash
# The test suite again under the sanitizers, each build in its own folder:
#   asan  build-asan/: AddressSanitizer + UndefinedBehaviorSanitizer (leaks included), every test
#   tsan  build-tsan/: ThreadSanitizer, the tests whose code runs threads (label "concorrencia")
# Usage: bash scripts/sanitizadores.sh [asan] [tsan]      (default: both)
# A finding fails the test that met it; the last line of each run says how many passed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh construir testes || exit 1
source scripts/ambiente.sh
raiz=$PWD
modos=("$@")
[ ${#modos[@]} -eq 0 ] && modos=(asan tsan)

# -O1: what the sanitizers are meant for, and a third cheaper to compile than -O2 (CI builds
# both from an empty cache). No NDEBUG: the libraries' own assertions (the JSON parser's among
# them) check our use of them as well.
configurar() {  # pasta sanitizadores
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAN_SANITIZADORES="$2" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DBUILD_TESTING=ON -DZORVAN_BENCH=OFF -DZORVAN_AVISOS_COMO_ERROS=ON "${ZORVAN_CACHE[@]}" >/dev/null
}

rodar() {  # pasta argumentos-do-ctest...
  local pasta=$1
  shift
  (cd "$pasta" && ctest --output-on-failure -j"$ZORVAN_JOBS" --timeout 900 "$@" 2>&1 | tee ctest.log; exit "${PIPESTATUS[0]}")
  local estado=$?
  grep -E '[0-9]+% tests passed' "$pasta/ctest.log" | tail -n 1 | sed "s|^|$pasta: |"
  return "$estado"
}

estado=0
for modo in "${modos[@]}"; do
  case "$modo" in
    asan)
      configurar build-asan "address,undefined" && cmake --build build-asan -j"$ZORVAN_JOBS" || exit 1
      ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1:verify_asan_link_order=0" \
      LSAN_OPTIONS="suppressions=$raiz/tests/sanitizadores/lsan.supp:print_suppressions=0" \
      UBSAN_OPTIONS="print_stacktrace=1" \
        rodar build-asan || estado=1
      ;;
    tsan)
      configurar build-tsan "thread" && cmake --build build-tsan -j"$ZORVAN_JOBS" --target testes_concorrencia || exit 1
      # Qt, libcurl, SQLite... are not instrumented: what they read and write inside the
      # interceptors (malloc, free, memcpy) is not checked, their locks still count. Our code
      # stays fully checked.
      TSAN_OPTIONS="suppressions=$raiz/tests/sanitizadores/tsan.supp:second_deadlock_stack=1:ignore_noninstrumented_modules=1" \
        rodar build-tsan -L concorrencia || estado=1
      ;;
    *) echo "modo desconhecido: $modo (asan, tsan)" >&2; exit 2 ;;
  esac
done
exit "$estado"
