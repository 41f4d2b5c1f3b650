# Compiler warnings for the project's own code, and (ZORVAN_AVISOS_COMO_ERROS) the same warnings
# as errors. The project's scripts, and so CI, turn the errors on; a packager's build keeps the
# default: a newer compiler's new warning must not stop a distribution's build.
#
# Every target of this tree is ours, so the options apply to the whole directory tree. The
# libraries' headers (Qt, GoogleTest, ...) come in through imported targets, that is as system
# headers, where the compiler keeps quiet.
#
# Left out: -Wnull-dereference (well over a hundred reports, all inside Qt's and the standard
# library's inlined code), -Wconversion/-Wsign-conversion (mostly intended narrowing between
# Qt's int and std::size_t), -Wzero-as-null-pointer-constant and -Wextra-semi (style, not
# faults).
option(ZORVAN_AVISOS_COMO_ERROS "Treat the compiler's warnings as errors (CI and developers)" OFF)

set(ZORVAN_AVISOS_C_E_CXX
  -Wall -Wextra
  -Wshadow               # a name that hides another: the wrong one gets used
  -Wcast-qual            # a cast that drops const
  -Wformat=2             # printf-style calls with formats that are not literals
  -Wimplicit-fallthrough)
set(ZORVAN_AVISOS_CXX
  -Wnon-virtual-dtor     # deleting through a base pointer skips the derived destructor
  -Woverloaded-virtual   # an overload that hides the base's virtual
  -Wsuggest-override     # a missing "override" cannot catch a signature that drifted
  -Wold-style-cast)      # a C cast may drop const or reinterpret without saying so
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZORVAN_AVISOS_CXX
    -Wuseless-cast         # a cast to the type it already has hides what the author meant
    -Wduplicated-cond      # the same condition twice in an if/else-if chain
    -Wduplicated-branches  # both branches the same
    -Wlogical-op)          # && where || was meant, the same operand twice
  # GCC 12 reports overlapping copies inside libstdc++'s own string concatenation where there are
  # none, in whichever function it happens to inline them into; AddressSanitizer catches real ones.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND ZORVAN_AVISOS_CXX -Wno-restrict)
  endif()
endif()
# The sanitizers' instrumentation misleads GCC's flow-based warnings: under it they report
# uninitialised reads and overflowing copies inside std::function, std::regex and std::vector
# that the ordinary build, and the sanitizers themselves at run time, do not find. That build
# checks those warnings; the sanitizer builds check the run. -Wtsan says that ThreadSanitizer
# does not see the fences inside Boost.Asio (the node's server): worth reading, not a fault of ours.
if(ZORVAN_SANITIZADORES AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZORVAN_AVISOS_C_E_CXX -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-stringop-overread
    -Wno-array-bounds -Wno-error=tsan)
endif()
add_compile_options(${ZORVAN_AVISOS_C_E_CXX} "$<$<COMPILE_LANGUAGE:CXX>:${ZORVAN_AVISOS_CXX}>")
if(ZORVAN_AVISOS_COMO_ERROS)
  add_compile_options(-Werror)
endif()
