#!/usr/bin/env bash
# Reproducibility check of the Debian packages: builds them twice with dpkg-buildpackage, from
# copies of the tree in two folders (build-deb/ and build-reproduzivel/, at different paths), and
# fails unless every .deb (the debug symbols' included) is byte-identical. SOURCE_DATE_EPOCH
# comes from debian/changelog, as dpkg-buildpackage sets it. The second copy's paths are new to the
# compiler cache, so it compiles everything again (the programs alone: a minute or two on two
# cores); ZORVAN_SEM_CACHE=1 keeps the cache out of the first build as well. ZORVAN_DEB_PRONTO=1
# takes the first build from build-deb/ as scripts/pacote.sh just left it (CI runs the two in a
# row, on the same tree).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh construir pacote
source scripts/ambiente.sh
source scripts/deb.sh
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "reproduzivel: aviso: a árvore tem mudanças fora do último commit" >&2

if [ "${ZORVAN_DEB_PRONTO:-0}" = 1 ] && ls build-deb/zorvan-wallet_*.changes >/dev/null 2>&1; then
  echo "reproduzivel: a primeira construção é a de build-deb/"
else
  zorvan_deb build-deb >/dev/null
fi
zorvan_deb build-reproduzivel >/dev/null

diferentes=()
n=0
for primeiro in build-deb/*.deb; do
  segundo=build-reproduzivel/$(basename "$primeiro")
  n=$((n + 1))
  [ -f "$segundo" ] || { diferentes+=("$primeiro (sem par)"); continue; }
  cmp -s "$primeiro" "$segundo" || diferentes+=("$primeiro")
done
[ "$n" -ge 3 ] || { echo "reproduzivel: só $n pacotes em build-deb/" >&2; exit 1; }
if [ ${#diferentes[@]} -eq 0 ]; then
  for deb in build-deb/*.deb; do
    echo "reproduzivel: $(basename "$deb") idêntico nas duas construções ($(sha256sum "$deb" | cut -c1-16)…)"
  done
  rm -rf build-reproduzivel
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for primeiro in "${diferentes[@]}"; do
  primeiro=${primeiro% (sem par)}
  segundo=build-reproduzivel/$(basename "$primeiro")
  echo "reproduzivel: os pacotes diferem: $primeiro $segundo" >&2
  [ -f "$segundo" ] || continue
  rm -rf "$tmp/1" "$tmp/2"
  dpkg-deb -R "$primeiro" "$tmp/1"
  dpkg-deb -R "$segundo" "$tmp/2"
  diff <(dpkg-deb --contents "$primeiro") <(dpkg-deb --contents "$segundo") >&2 || true
  diff -r "$tmp/1" "$tmp/2" >&2 || true
done
exit 1
