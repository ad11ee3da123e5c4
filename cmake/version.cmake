# The version a build carries. project() states the upstream version, the
# one the help screen shows. A release is the commit tagged v<version>;
# every other commit builds a snapshot of the version before it, named as
# Debian names a snapshot of an upstream version, so that dpkg takes each
# build for an upgrade of the one before:
#
#   <upstream>+git<YYYYMMDD>.<count>.<commit>
#
# the day of the commit (UTC), the number of commits in its history and its
# abbreviated hash. The count grows with every commit, also on a day that
# has several; dpkg orders
#   1.06 < 1.06+git20261220.254.77b0ada < 1.06+git20261220.255.1c0ffee < 1.07
# Outside a git checkout (or without git) a build is the upstream version
# as it stands; MORVELIN_BUILD_VERSION, when set, is taken as it is given.
#
# Included by CMakeLists.txt after project(), it sets
#   MORVELIN_BUILD_VERSION  the version (--version, the packages)
#   MORVELIN_BUILD_COUNT    the count of commits, 0 without git (the third
#                           number of the Windows file version)
#   MORVELIN_BUILD_DATE     the time of the commit, as a Debian changelog
#                           writes it ("Sun, 20 Dec 2026 22:04:54 +0000");
#                           without git, the time of SOURCE_DATE_EPOCH or now
#
#   cmake [-DCOMMIT=REV] -P cmake/version.cmake
# prints the version that a build of REV (HEAD by default) carries.

find_package(Git QUIET)

# morvelin_commit_version(UPSTREAM SOURCE_DIR REV): the three values above
# for commit REV of the checkout at SOURCE_DIR.
function(morvelin_commit_version upstream source_dir rev)
  set(version "${upstream}")
  set(count 0)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}"
                            log -1 --format=%H%n%h%n%ct "${rev}" --
                    OUTPUT_VARIABLE commit RESULT_VARIABLE failed
                    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  if(GIT_FOUND AND NOT failed)
    string(REPLACE "\n" ";" commit "${commit}")
    list(GET commit 0 hash)
    list(GET commit 1 short_hash)
    list(GET commit 2 epoch)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}"
                            rev-list --count "${hash}"
                    OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}"
                            rev-parse -q --verify "refs/tags/v${upstream}^{commit}"
                    OUTPUT_VARIABLE release ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  # string(TIMESTAMP) formats the time SOURCE_DATE_EPOCH names, in English
  # whatever the locale: set to the commit's time for these two texts.
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP day "%Y%m%d" UTC)
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
  if(hash AND NOT release STREQUAL hash)
    set(version "${upstream}+git${day}.${count}.${short_hash}")
  endif()
  set(MORVELIN_BUILD_VERSION "${version}" PARENT_SCOPE)
  set(MORVELIN_BUILD_COUNT "${count}" PARENT_SCOPE)
  set(MORVELIN_BUILD_DATE "${date}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  get_filename_component(source_dir "${CMAKE_CURRENT_LIST_DIR}" DIRECTORY)
  if(NOT DEFINED COMMIT)
    set(COMMIT HEAD)
  endif()
  # The upstream version as project() of that commit states it.
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}"
                            show "${COMMIT}:CMakeLists.txt"
                    OUTPUT_VARIABLE lists ERROR_QUIET)
  endif()
  if(NOT lists)
    file(READ "${source_dir}/CMakeLists.txt" lists)
  endif()
  string(REGEX MATCH "\nproject\\(morvelin VERSION ([^ )\n]*)" project_line
         "\n${lists}")
  set(upstream "${CMAKE_MATCH_1}")
  morvelin_commit_version("${upstream}" "${source_dir}" "${COMMIT}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo
                          "${MORVELIN_BUILD_VERSION}")
else()
  set(given_version "${MORVELIN_BUILD_VERSION}")
  morvelin_commit_version("${PROJECT_VERSION}" "${CMAKE_SOURCE_DIR}" HEAD)
  if(given_version)
    set(MORVELIN_BUILD_VERSION "${given_version}")
  endif()
  # A new commit changes the version: the build configures itself again
  # when HEAD moves, which git notes in the log of HEAD.
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${CMAKE_SOURCE_DIR}"
                            rev-parse --absolute-git-dir
                    OUTPUT_VARIABLE git_dir ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    foreach(git_file HEAD logs/HEAD)
      if(git_dir AND EXISTS "${git_dir}/${git_file}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     "${git_dir}/${git_file}")
      endif()
    endforeach()
  endif()
endif()
