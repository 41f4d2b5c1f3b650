#!/usr/bin/env bash
# The source release: dist/zorvan-wallet-<version>.tar.gz made with `git archive` from the last
# commit (what is not committed is not in it), with its SHA-256 beside it in
# dist/zorvan-wallet-<version>.tar.gz.sha256 (`sha256sum -c` reads it). The archive is made twice
# and the script fails unless both have the same bytes: file times are the commit's, gzip writes
# no name or time stamp, so the same commit always gives the same release.
#   bash scripts/fonte.sh [COMMIT]      (default: HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-HEAD}
versao=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project(ZorvanWallet VERSION \([^ ]*\) .*/\1/p')
[ -n "$versao" ] || { echo "fonte: sem versão em CMakeLists.txt de $commit" >&2; exit 1; }
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "fonte: aviso: a árvore tem mudanças fora do último commit, que não entram no arquivo" >&2

nome=zorvan-wallet-$versao
mkdir -p dist
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# tar from git, gzip from here: the bytes do not depend on git's configured compressor.
arquivar() { git archive --format=tar --prefix="$nome/" "$commit" | gzip -9n >"$1"; }
arquivar "$tmp/1.tar.gz"
arquivar "$tmp/2.tar.gz"
cmp -s "$tmp/1.tar.gz" "$tmp/2.tar.gz" || { echo "fonte: duas execuções deram bytes diferentes" >&2; exit 1; }
mv "$tmp/1.tar.gz" "dist/$nome.tar.gz"
(cd dist && sha256sum "$nome.tar.gz" >"$nome.tar.gz.sha256" && sha256sum -c --quiet "$nome.tar.gz.sha256")
echo "fonte: dist/$nome.tar.gz $(cut -d' ' -f1 "dist/$nome.tar.gz.sha256")"
