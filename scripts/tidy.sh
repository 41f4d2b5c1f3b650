#!/usr/bin/env bash
# clang-tidy (14, Debian 12's) with the checks of .clang-tidy over the project's own sources, as
# build/ compiles them (its compile_commands.json; build/ is built first when it is not there,
# since the sources include what the build generates). Any finding fails the script.
#   bash scripts/tidy.sh [JOBS]      (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
jobs=${1:-$(nproc)}

bash scripts/deps.sh tidy
[ -f build/compile_commands.json ] || bash scripts/build.sh

# Our folders only: Qt's, the libraries' and what moc and the build generate are not checked.
nossos="^$raiz/(cliente|core|tools|tests|bench|fuzz)/"
inicio=$SECONDS
# The database is GCC's: clang does not know some of its warning options, and compiler warnings
# are the compiler build's business, not clang-tidy's (hence no -Werror here).
if run-clang-tidy-14 -p build -j "$jobs" -quiet -clang-tidy-binary "$(command -v clang-tidy-14)" \
  -header-filter="$nossos" -extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-error \
  "$nossos" >build/tidy.log 2>&1; then
  echo "tidy: nenhum achado ($((SECONDS - inicio)) s, $jobs processos)"
  exit 0
fi
sed -r 's/\x1b\[[0-9;]*m//g' build/tidy.log | grep -E -A3 '^/.*: (warning|error): ' >&2 || tail -n 40 build/tidy.log >&2
echo "tidy: achados acima; o registro inteiro está em build/tidy.log" >&2
exit 1
