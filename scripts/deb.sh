# shellcheck shell=bash
# Sourced by scripts/pacote.sh and scripts/reproduzivel.sh (from the top of the tree, after
# scripts/ambiente.sh): zorvan_deb FOLDER builds the Debian packages with dpkg-buildpackage from
# a copy of the tree in FOLDER/zorvan-wallet-<version> (its tracked and new files as they are
# now; in a source release, all of it), so the packages land in FOLDER and not beside the tree,
# and prints the .changes file's path; the build's log is FOLDER/dpkg-buildpackage.log.
#
# The test suite is scripts/test.sh's: here the packages are built with nocheck (and the
# nocheck profile, so the test libraries need not be installed). A plain dpkg-buildpackage runs
# it, as Debian expects. ZORVAN_SEM_CACHE=1 builds without the compiler cache.
zorvan_deb() {
  local pasta=$1 versao fonte
  versao=$(sed -n 's/^project(ZorvanWallet VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
  fonte="$pasta/zorvan-wallet-$versao"
  rm -rf "$pasta"
  mkdir -p "$fonte"
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$PWD" ]; then
    git ls-files -z --cached --others --exclude-standard |
      tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$fonte"
  else  # an unpacked source release: everything but the build folders
    tar --exclude='./build*' --exclude=./dist --exclude=./obj-\* -cf - . | tar -xf - -C "$fonte"
  fi
  # The compiler cache must not make the paths relative (its base_dir): the programs and their
  # debug symbols would record other paths than a build without the cache does. So a copy in
  # another folder compiles everything again, and gives the same bytes as a plain build.
  export CCACHE_BASEDIR=
  [ "${ZORVAN_SEM_CACHE:-0}" = 1 ] && export CCACHE_DISABLE=1
  (cd "$fonte" &&
    DEB_BUILD_OPTIONS="nocheck parallel=$ZORVAN_JOBS" dpkg-buildpackage -us -uc -b -Pnocheck \
      >"../dpkg-buildpackage.log" 2>&1) || {
    tail -n 60 "$pasta/dpkg-buildpackage.log" >&2
    echo "dpkg-buildpackage falhou: $pasta/dpkg-buildpackage.log" >&2
    return 1
  }
  ls "$pasta"/zorvan-wallet_*.changes
}
