#!/usr/bin/env bash
# Reproducibility check of the Debian package: builds it twice from the same tree, with
# SOURCE_DATE_EPOCH set from the last commit, and fails unless the two .deb files are
# byte-identical. The first is build/'s package; the second comes from a fresh folder,
# build-reproduzivel/, at the same depth, so its compiler calls are the same and ccache serves
# the objects (ZORVAN_SEM_CACHE=1 compiles them again, which takes as long as a first build).
# Linking, stripping, dependencies and packing all run again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "reproduzivel: aviso: a árvore tem mudanças fora do último commit" >&2

empacotar() {
  local pasta=$1
  shift
  cmake -S . -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVAN_AVISOS_COMO_ERROS=ON "$@" >/dev/null
  cmake --build "$pasta" -j2 >/dev/null
  rm -f "$pasta"/zorvan-wallet_*.deb
  (cd "$pasta" && cpack -G DEB >/dev/null)
  ls "$pasta"/zorvan-wallet_*.deb
}

primeiro=$(empacotar build)
rm -rf build-reproduzivel
[ "${ZORVAN_SEM_CACHE:-0}" = 1 ] && export CCACHE_DISABLE=1
segundo=$(empacotar build-reproduzivel -DZORVAN_TESTES=OFF -DZORVAN_BENCH=OFF)

if cmp -s "$primeiro" "$segundo"; then
  echo "reproduzivel: $(basename "$primeiro") idêntico nas duas construções ($(sha256sum "$primeiro" | cut -c1-16)…)"
  rm -rf build-reproduzivel
  exit 0
fi
echo "reproduzivel: os dois pacotes diferem: $primeiro $segundo" >&2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for n in 1 2; do
  deb=$primeiro
  [ "$n" = 2 ] && deb=$segundo
  mkdir -p "$tmp/$n"
  dpkg-deb -R "$deb" "$tmp/$n"
done
diff <(dpkg-deb --contents "$primeiro") <(dpkg-deb --contents "$segundo") >&2 || true
diff -r "$tmp/1" "$tmp/2" >&2 || true
exit 1
