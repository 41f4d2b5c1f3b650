#!/usr/bin/env bash
# The layout of the C++ sources, as .clang-format describes it (clang-format 14, Debian 12's:
# another version lays some lines out differently).
#   bash scripts/estilo.sh verificar    fails, listing the files, when any is not laid out so
#   bash scripts/estilo.sh aplicar      lays every file out so, in place
# The files: the C and C++ sources and headers git knows of (what the build generates is not
# in git).
set -euo pipefail
cd "$(dirname "$0")/.."
modo=${1:-verificar}

bash scripts/deps.sh estilo

mapfile -t arquivos < <(git ls-files -- '*.cpp' '*.h' '*.c' ':!:fuzz/corpus/**')
case "$modo" in
  verificar)
    fora=()
    for f in "${arquivos[@]}"; do
      clang-format-14 --style=file --dry-run -Werror "$f" 2>/dev/null || fora+=("$f")
    done
    if [ ${#fora[@]} -gt 0 ]; then
      printf '%s\n' "${fora[@]}" >&2
      echo "estilo: ${#fora[@]} de ${#arquivos[@]} arquivos fora do formato; bash scripts/estilo.sh aplicar os formata" >&2
      exit 1
    fi
    echo "estilo: ${#arquivos[@]} arquivos no formato"
    ;;
  aplicar)
    printf '%s\0' "${arquivos[@]}" | xargs -0 -n 16 -P "$(nproc)" clang-format-14 --style=file -i
    echo "estilo: ${#arquivos[@]} arquivos formatados"
    ;;
  *) echo "uso: bash scripts/estilo.sh [verificar|aplicar]" >&2; exit 2 ;;
esac
