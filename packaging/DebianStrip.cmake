# Run by CPack after it has installed the files to be packaged and before it
# packs them (CPACK_PRE_BUILD_SCRIPTS): what Debian's own packaging tools do
# beyond a plain strip. The compiler's note of its version (.comment) goes
# from the programs; it tells the user nothing and differs between builders.
if(NOT CPACK_PAYDOVE_OBJCOPY)
  message(FATAL_ERROR "No objcopy to take the compiler's notes out of the programs")
endif()
file(GLOB_RECURSE _files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(_file IN LISTS _files)
  if(IS_SYMLINK "${_file}")
    continue()
  endif()
  file(READ "${_file}" _magic LIMIT 4 HEX)
  if(_magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_PAYDOVE_OBJCOPY}" --remove-section=.comment --remove-section=.note "${_file}"
                    RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "objcopy could not clean ${_file}")
    endif()
  endif()
endforeach()
