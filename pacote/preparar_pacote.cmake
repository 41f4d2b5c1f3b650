# Run by CPack on the staged files, before it packs them.
#
# The programs, already stripped by CPack, also lose the compilers' version notes (.comment),
# as Debian's own packages do.
file(GLOB programas ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*)
foreach(programa ${programas})
  execute_process(COMMAND strip --remove-section=.comment ${programa} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# With SOURCE_DATE_EPOCH set, every file and folder takes that time, so the package does not
# depend on when it was built.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
    COMMAND_ERROR_IS_FATAL ANY)
endif()
