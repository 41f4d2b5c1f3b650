# cmake -DVERSAO=x.y.z -DFONTE=<source tree> -DGERADO=<pacote's build folder> -P conferir_versao.cmake
# Fails when a file that must repeat the project's version names another one, or when a manual
# page's .TH line does not take its version and date from the build.
set(erros "")

# debian/changelog: the newest entry's upstream version (before the Debian revision).
file(STRINGS ${FONTE}/debian/changelog linha LIMIT_COUNT 1)
if(NOT linha MATCHES "^zorvan-wallet \\(([^)-]+)-[^)]+\\)")
  string(APPEND erros "debian/changelog: first line not understood: ${linha}\n")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSAO)
  string(APPEND erros "debian/changelog: ${CMAKE_MATCH_1}, the project is ${VERSAO}\n")
endif()

# The metainfo's newest release comes first.
file(STRINGS ${FONTE}/pacote/io.zorvan.wallet.metainfo.xml linha LIMIT_COUNT 1 REGEX "<release ")
if(NOT linha MATCHES "version=\"([^\"]+)\"" OR NOT CMAKE_MATCH_1 STREQUAL VERSAO)
  string(APPEND erros "metainfo: newest release \"${CMAKE_MATCH_1}\", the project is ${VERSAO}\n")
endif()

# Its newest released entry (one for what is not released yet may stand above).
file(STRINGS ${FONTE}/CHANGELOG.md linha LIMIT_COUNT 1 REGEX "^## [0-9]")
if(NOT linha MATCHES "^## ([^ ]+)" OR NOT CMAKE_MATCH_1 STREQUAL VERSAO)
  string(APPEND erros "CHANGELOG.md: newest entry \"${CMAKE_MATCH_1}\", the project is ${VERSAO}\n")
endif()

# Every page, English and Brazilian Portuguese: the source's .TH line has both placeholders, the
# built page has them replaced by this version and a date.
file(GLOB paginas RELATIVE ${FONTE}/pacote/man ${FONTE}/pacote/man/*.1 ${FONTE}/pacote/man/pt_BR/*.1)
if(NOT paginas)
  string(APPEND erros "no manual page in pacote/man\n")
endif()
foreach(pagina ${paginas})
  file(STRINGS ${FONTE}/pacote/man/${pagina} th LIMIT_COUNT 1 REGEX "^\\.TH ")
  if(NOT th MATCHES "@ZORVAN_VERSAO@" OR NOT th MATCHES "@ZORVAN_DATA@")
    string(APPEND erros "pacote/man/${pagina}: .TH without @ZORVAN_VERSAO@ and @ZORVAN_DATA@: ${th}\n")
  endif()
  get_filename_component(pasta ${pagina} DIRECTORY)
  get_filename_component(nome ${pagina} NAME)
  set(pasta_gerada man1)
  if(pasta)
    set(pasta_gerada ${pasta}/man1)
  endif()
  set(gerada ${GERADO}/${pasta_gerada}/${nome})
  if(NOT EXISTS ${gerada})
    string(APPEND erros "${gerada}: not built\n")
    continue()
  endif()
  file(STRINGS ${gerada} th LIMIT_COUNT 1 REGEX "^\\.TH ")
  string(REPLACE "." "\\." versao_re "${VERSAO}")
  if(th MATCHES "@" OR NOT th MATCHES "[ \"]${versao_re}\"" OR NOT th MATCHES "\"[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\"")
    string(APPEND erros "${gerada}: .TH without version ${VERSAO} and a date: ${th}\n")
  endif()
endforeach()

if(erros)
  message(FATAL_ERROR "${erros}")
endif()
list(LENGTH paginas n)
message(STATUS "version ${VERSAO} everywhere; ${n} manual pages")
