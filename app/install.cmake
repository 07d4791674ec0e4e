# The user guide beside the built programs, and the install rules. Included
# from app/CMakeLists.txt once both programs exist.
#
# Each program starts the other from its own folder, so they are installed
# together into one private folder, <libdir>/paydove, rather than into bin/.
# Installed system-wide that folder is not the user's to write: mivra.dat then
# lives in the user's data folder, and the guide with the package's other
# documentation in <datadir>/doc/paydove, where the programs look for it when
# there is none beside them (a build tree, a portable copy).

include(GNUInstallDirs)

set(_paydove_resources "${CMAKE_SOURCE_DIR}/shell/resources")

# 帮助 (F1) opens 使用说明.txt from the programs' folder; keep a current copy
# there in the build tree too, so that the built program finds it.
if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(_paydove_program_dir "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
else()
  set(_paydove_program_dir "${CMAKE_CURRENT_BINARY_DIR}")
endif()
set(_paydove_guide "${_paydove_resources}/使用说明.txt")
add_custom_command(
  OUTPUT "${_paydove_program_dir}/使用说明.txt"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${_paydove_guide}" "${_paydove_program_dir}/使用说明.txt"
  DEPENDS "${_paydove_guide}"
  COMMENT "Copying the user guide beside the programs"
  VERBATIM)
add_custom_target(paydove_guide DEPENDS "${_paydove_program_dir}/使用说明.txt")
add_dependencies(mivra paydove_guide)

# --- install -----------------------------------------------------------------

set(PAYDOVE_PROGRAM_DESTINATION "${CMAKE_INSTALL_LIBDIR}/paydove"
    CACHE INTERNAL "Where mivra and start are installed, relative to the prefix")
set(PAYDOVE_DOC_DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/paydove"
    CACHE INTERNAL "Where the user guide, the licence and the changelog are installed")
# systemd looks for the units of user managers in <prefix>/lib/systemd/user
# (/usr/lib/systemd/user for /usr), never in a multiarch library folder, so
# this is not CMAKE_INSTALL_LIBDIR.
set(PAYDOVE_UNITS_DESTINATION "lib/systemd/user"
    CACHE INTERNAL "Where the daily check's systemd user units are installed, relative to the prefix")

install(TARGETS mivra start RUNTIME DESTINATION "${PAYDOVE_PROGRAM_DESTINATION}")
install(FILES "${_paydove_guide}" DESTINATION "${PAYDOVE_DOC_DESTINATION}")

# The programs find the installed guide from their own folder, so the path
# between the two is built in, not the prefix: the package installs under
# /usr what was configured for /usr/local.
foreach(_dir PROGRAM DOC UNITS)
  set(_paydove_${_dir} "${PAYDOVE_${_dir}_DESTINATION}")
  if(NOT IS_ABSOLUTE "${_paydove_${_dir}}")
    set(_paydove_${_dir} "/prefix/${_paydove_${_dir}}")
  endif()
endforeach()
file(RELATIVE_PATH _paydove_guide_from_programs "${_paydove_PROGRAM}" "${_paydove_DOC}")
file(RELATIVE_PATH _paydove_units_from_programs "${_paydove_PROGRAM}" "${_paydove_UNITS}")
target_compile_definitions(shell PRIVATE PAYDOVE_INSTALLED_GUIDE_FOLDER="${_paydove_guide_from_programs}"
                                         PAYDOVE_INSTALLED_UNITS_FOLDER="${_paydove_units_from_programs}")

# The menu entry names the program by its absolute path, and so does the
# daily check's service: a systemd user timer and the service it starts,
# which runs start from the programs' folder. The prefix is read when
# installing, so that `cmake --install --prefix` gives the right one. Each
# user enables the timer for themselves in the options window; the package
# enables it for no one.
if(IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  set(_paydove_applications "${CMAKE_INSTALL_DATADIR}/applications")
else()
  set(_paydove_applications "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications")
endif()
install(CODE "
  set(PAYDOVE_INSTALL_PROGRAM_DIR \"${PAYDOVE_PROGRAM_DESTINATION}\")
  if(NOT IS_ABSOLUTE \"\${PAYDOVE_INSTALL_PROGRAM_DIR}\")
    set(PAYDOVE_INSTALL_PROGRAM_DIR \"\${CMAKE_INSTALL_PREFIX}/\${PAYDOVE_INSTALL_PROGRAM_DIR}\")
  endif()
  configure_file(\"${_paydove_resources}/${PAYDOVE_APP_ID}.desktop.in\"
                 \"${CMAKE_CURRENT_BINARY_DIR}/${PAYDOVE_APP_ID}.desktop\" @ONLY)
  file(INSTALL DESTINATION \"${_paydove_applications}\"
       TYPE FILE FILES \"${CMAKE_CURRENT_BINARY_DIR}/${PAYDOVE_APP_ID}.desktop\")
  # Quoted for ExecStart, a '%' doubled so that systemd reads no specifier.
  string(REPLACE \"%\" \"%%\" PAYDOVE_START_COMMAND \"\\\"\${PAYDOVE_INSTALL_PROGRAM_DIR}/start\\\"\")
  configure_file(\"${_paydove_resources}/systemd/paydove-reminder.service.in\"
                 \"${CMAKE_CURRENT_BINARY_DIR}/paydove-reminder.service\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${PAYDOVE_UNITS_DESTINATION}\"
       TYPE FILE FILES \"${CMAKE_CURRENT_BINARY_DIR}/paydove-reminder.service\"
                       \"${_paydove_resources}/systemd/paydove-reminder.timer\")
")

# What software centres show of the program: name, description, screenshots.
install(FILES "${_paydove_resources}/${PAYDOVE_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

install(FILES "${_paydove_resources}/paydove.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")
install(FILES "${_paydove_resources}/paydove.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The licence as Debian keeps it: the notice, and the GPL's text by reference
# to /usr/share/common-licenses (a copy of LICENSE beside it would be a second,
# redundant licence file).
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" DESTINATION "${PAYDOVE_DOC_DESTINATION}")

# The package's history, compressed as Debian ships it: at the highest level
# and without a time stamp, so that the same source gives the same package.
# Paydove is its own Debian source (a native package): the name is changelog.gz.
set(_paydove_changelog "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz")
add_custom_command(
  OUTPUT "${_paydove_changelog}"
  COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" "${CMAKE_SOURCE_DIR}/packaging/changelog" "${_paydove_changelog}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/changelog"
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(paydove_changelog ALL DEPENDS "${_paydove_changelog}")
install(FILES "${_paydove_changelog}" DESTINATION "${PAYDOVE_DOC_DESTINATION}")

include("${CMAKE_SOURCE_DIR}/packaging/Packaging.cmake")
