# What `cmake --install` puts where, and the packages CPack makes of it:
# a Debian package from the POSIX build, a zip from the Windows build.
include(GNUInstallDirs)

set(MORVELIN_MAINTAINER "morvelin developers <morvelin@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

# Writes `source` to `destination` with CR LF line ends, the text Windows
# programs such as Notepad expect.
function(morvelin_copy_with_crlf source destination)
  file(READ "${source}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${destination}" "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()

# Compresses `source` into `destination` as Debian wants documentation
# compressed: gzip -9 without a name or time stamp, so that the same input
# always gives the same bytes.
function(morvelin_gzip target source destination)
  add_custom_command(OUTPUT "${destination}"
                     COMMAND gzip -9nc "${source}" > "${destination}"
                     DEPENDS "${source}" VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${destination}")
endfunction()

if(WIN32)
  # One folder to unpack: the command with the example configuration file
  # beside it, where the command looks for it, and the README.
  morvelin_copy_with_crlf("${CMAKE_SOURCE_DIR}/README.md"
                          "${CMAKE_BINARY_DIR}/README.txt")
  morvelin_copy_with_crlf("${CMAKE_SOURCE_DIR}/packaging/morvelin.cfg"
                          "${CMAKE_BINARY_DIR}/morvelin.cfg")
  install(TARGETS morvelin RUNTIME DESTINATION .)
  install(FILES "${CMAKE_BINARY_DIR}/README.txt"
                "${CMAKE_BINARY_DIR}/morvelin.cfg" DESTINATION .)
else()
  configure_file(doc/morvelin.1.in morvelin.1 @ONLY)
  morvelin_gzip(morvelin_man "${CMAKE_BINARY_DIR}/morvelin.1"
                "${CMAKE_BINARY_DIR}/morvelin.1.gz")
  morvelin_gzip(morvelin_changelog "${CMAKE_SOURCE_DIR}/packaging/changelog"
                "${CMAKE_BINARY_DIR}/changelog.gz")
  install(TARGETS morvelin RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES "${CMAKE_BINARY_DIR}/morvelin.1.gz"
          DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  # The example configuration file is documentation here: the command reads
  # the one beside itself, which the user makes from it.
  install(FILES README.md packaging/morvelin.cfg packaging/copyright
                "${CMAKE_BINARY_DIR}/changelog.gz"
          DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()

set(CPACK_PACKAGE_NAME morvelin)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert Japanese text files from EUC-JP to Shift JIS in place")
set(CPACK_PACKAGE_DESCRIPTION
    "morvelin rewrites Japanese text files in EUC-JP as Shift JIS (code page
932), in place and file by file. It keeps each line's newline and the file's
times, and refuses binary files, files already in Shift JIS, read-only files
and files in use. For each file it prints one result line with the number of
converted lines or the reason for the refusal. Wildcards are expanded by the
command itself; a configuration file beside the program holds default
switches and extensions that are never converted.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "morvelin-${PROJECT_VERSION}-win64")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MORVELIN_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION text)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries the command links, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
