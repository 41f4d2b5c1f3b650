# Read by CMake after the compiler's own defaults, before they become the cache's values: a
# Release build optimises at -O2, as Debian's packages do, instead of CMake's -O3.
foreach(linguagem C CXX)
  set(CMAKE_${linguagem}_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
endforeach()
