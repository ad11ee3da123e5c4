# What `cmake --install` puts where, and the packages CPack makes of it:
# a Debian package from the POSIX build, a zip from the Windows build.
include(GNUInstallDirs)

# The directories the install makes are 0755 whatever the umask of whoever
# builds: a package built under umask 002 is the same as one built under
# 022.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(MORVELIN_MAINTAINER "morvelin developers <morvelin@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
option(MORVELIN_DEBIAN_LAYOUT
       "Install the command as the Debian package lays it out" OFF)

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
  # beside it, where the command looks for it, a README for Windows users,
  # the licence and the notices of the runtime linked into the command.
  # The README is kept as UTF-8 and goes out as Japanese Windows tools ship
  # theirs: code page 932 with CR LF, which `type` shows in a console.
  set(windows "${CMAKE_SOURCE_DIR}/packaging/windows")
  configure_file("${windows}/README.txt" README.utf8.txt @ONLY)
  morvelin_copy_with_crlf("${CMAKE_BINARY_DIR}/README.utf8.txt"
                          "${CMAKE_BINARY_DIR}/README.crlf.txt")
  execute_process(COMMAND iconv -f UTF-8 -t CP932
                          "${CMAKE_BINARY_DIR}/README.crlf.txt"
                  OUTPUT_FILE "${CMAKE_BINARY_DIR}/README.txt"
                  RESULT_VARIABLE converted)
  if(NOT converted EQUAL 0)
    message(FATAL_ERROR "${windows}/README.txt has text code page 932 lacks")
  endif()
  morvelin_copy_with_crlf("${CMAKE_SOURCE_DIR}/packaging/morvelin.cfg"
                          "${CMAKE_BINARY_DIR}/morvelin.cfg")
  morvelin_copy_with_crlf("${CMAKE_SOURCE_DIR}/LICENSE"
                          "${CMAKE_BINARY_DIR}/LICENSE.txt")
  morvelin_copy_with_crlf("${windows}/THIRD-PARTY-NOTICES.txt"
                          "${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt")
  install(TARGETS morvelin RUNTIME DESTINATION .)
  install(FILES "${CMAKE_BINARY_DIR}/README.txt"
                "${CMAKE_BINARY_DIR}/morvelin.cfg"
                "${CMAKE_BINARY_DIR}/LICENSE.txt"
                "${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt" DESTINATION .)
elseif(MORVELIN_DEBIAN_LAYOUT)
  # The command reads the configuration file beside its executable, which
  # is no place for data in /usr/bin: the executable lies in
  # /usr/lib/morvelin with /usr/bin/morvelin a link to it, and the file
  # beside it is a link to /etc/morvelin.cfg, a conffile that dpkg keeps
  # across upgrades and removes on purge. Links within /usr are relative,
  # the one into /etc is absolute, as Debian wants them.
  set(links "${CMAKE_BINARY_DIR}/debian-links")
  file(MAKE_DIRECTORY "${links}")
  file(CREATE_LINK ../lib/morvelin/morvelin "${links}/morvelin" SYMBOLIC)
  file(CREATE_LINK /etc/morvelin.cfg "${links}/morvelin.cfg" SYMBOLIC)
  install(TARGETS morvelin RUNTIME DESTINATION lib/morvelin)
  install(FILES "${links}/morvelin.cfg" DESTINATION lib/morvelin)
  install(FILES "${links}/morvelin" DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES packaging/morvelin.cfg DESTINATION /etc)
  file(WRITE "${CMAKE_BINARY_DIR}/conffiles" "/etc/morvelin.cfg\n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/conffiles")
  set(MORVELIN_DOCS README.md packaging/copyright)
else()
  install(TARGETS morvelin RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  # The example configuration file is documentation here: the command reads
  # the one beside itself, which the user makes from it.
  set(MORVELIN_DOCS README.md packaging/morvelin.cfg packaging/copyright)
endif()

if(NOT WIN32)
  configure_file(doc/morvelin.1.in morvelin.1 @ONLY)
  morvelin_gzip(morvelin_man "${CMAKE_BINARY_DIR}/morvelin.1"
                "${CMAKE_BINARY_DIR}/morvelin.1.gz")
  # The newest entry of the changelog is the build's version and date.
  configure_file(packaging/changelog changelog @ONLY)
  morvelin_gzip(morvelin_changelog "${CMAKE_BINARY_DIR}/changelog"
                "${CMAKE_BINARY_DIR}/changelog.gz")
  install(FILES "${CMAKE_BINARY_DIR}/morvelin.1.gz"
          DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  morvelin_gzip(morvelin_news "${CMAKE_SOURCE_DIR}/NEWS"
                "${CMAKE_BINARY_DIR}/NEWS.gz")
  install(FILES ${MORVELIN_DOCS} "${CMAKE_BINARY_DIR}/changelog.gz"
                "${CMAKE_BINARY_DIR}/NEWS.gz"
          DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()

set(CPACK_PACKAGE_NAME morvelin)
# The packages carry the build's version (cmake/version.cmake), so that a
# packager tells each build from the one before and dpkg upgrades it.
set(CPACK_PACKAGE_VERSION "${MORVELIN_BUILD_VERSION}")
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
  set(CPACK_PACKAGE_FILE_NAME "morvelin-${MORVELIN_BUILD_VERSION}-win64")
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
