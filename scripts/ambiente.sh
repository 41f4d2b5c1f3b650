# shellcheck shell=bash
# Sourced by the scripts that build. Sets:
#   ZORVAN_JOBS    as many jobs as the machine has cores
#   ZORVAN_CACHE   cmake arguments naming the compiler cache, when there is one (also exported as
#                  CMAKE_<LANG>_COMPILER_LAUNCHER, which CMake reads from the environment too, so
#                  dpkg-buildpackage's build uses it as well); CMake never picks it by itself
# and defines zorvan_endurecer, for the builds of the programs for use (not the sanitizer and
# fuzzing builds, which keep their own flags: _FORTIFY_SOURCE fights ASan).
ZORVAN_JOBS=$(nproc)
ZORVAN_CACHE=()
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  ZORVAN_CACHE=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Exports the flags a Debian package build gets, as dpkg-buildpackage does: dpkg-buildflags with
# every hardening feature and stack clash protection (which GCC 12 has and bookworm's
# dpkg-buildflags does not emit), and the source folder mapped to "." so the programs do not
# depend on where the tree is (run from the top of the tree). CMake reads CPPFLAGS nowhere, so
# they go into CFLAGS and CXXFLAGS, as debhelper does. Debug information (-g) is left out of
# these builds: nobody debugs from them and it slows every compile and link; the packages carry
# theirs apart (-dbgsym). Sets ZORVAN_CMAKE: the same as cmake arguments, for a build folder
# configured before (CMake reads the environment's flags only when it creates a folder's cache).
zorvan_endurecer() {
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  export DEB_CFLAGS_MAINT_APPEND=-fstack-clash-protection DEB_CXXFLAGS_MAINT_APPEND=-fstack-clash-protection
  local sem_g='s/(^| )-g( |$)/ /g; s/^ +| +$//g'
  CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
  CFLAGS="$(dpkg-buildflags --get CFLAGS | sed -E "$sem_g") $CPPFLAGS"
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS | sed -E "$sem_g") $CPPFLAGS"
  LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
  export CPPFLAGS CFLAGS CXXFLAGS LDFLAGS
  ZORVAN_CMAKE=(-DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS"
    -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" "${ZORVAN_CACHE[@]}")
}
