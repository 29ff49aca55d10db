# Names the version of this build, at every build:
#   cmake -DSOURCE_DIR=<checkout> -DBASE=<release> -DMAINTAINER=<contact>
#         -DOUT=<folder> -P version.cmake
# The release (the project's version, raised with each release a firm
# installs, CHANGELOG.md) and, in a git checkout, the number of commits up
# to the one built and that commit's name: 1.5.0+921.g2473f05abcde. A later
# commit's build reads higher, also to the system's package tool, and two
# builds of different commits never read alike; a build outside a checkout
# (a copy of its files) reads the release alone. A build of a checkout with
# changes not committed adds ".dirty" (1.5.0+921.g2473f05abcde.dirty): it
# is not the commit it names, and reads above it and below the next.
# Writes OUT/app/version.h (VELMORA_VERSION, VELMORA_SUPPORT) for the
# programs and OUT/version.txt (the version, then the contact) for
# scripts/package, each only when its text changes: a build of the same
# commit compiles nothing again.

foreach(required SOURCE_DIR BASE OUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "version.cmake: ${required} is not set")
  endif()
endforeach()

set(version "${BASE}")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE not_checkout ERROR_QUIET)
  # Only the checkout of these sources names their commit: sources copied
  # into another repository's folder are not that repository's commit.
  if(NOT not_checkout)
    get_filename_component(top "${top}" REALPATH)
    get_filename_component(here "${SOURCE_DIR}" REALPATH)
  endif()
  if(NOT not_checkout AND top STREQUAL here)
    execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" rev-list --count HEAD
      OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed_count ERROR_QUIET)
    execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed_commit ERROR_QUIET)
    if(NOT failed_count AND NOT failed_commit AND count MATCHES "^[0-9]+$" AND commit MATCHES "^[0-9a-f]+$")
      set(version "${BASE}+${count}.g${commit}")
      # Changes to tracked files not yet committed: the build is not that
      # commit's, and says so, as it does when git cannot tell (files git
      # does not track are no part of it).
      execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" --no-optional-locks status --porcelain
          --untracked-files=no
        OUTPUT_VARIABLE changes RESULT_VARIABLE failed_status ERROR_QUIET)
      if(failed_status OR NOT changes STREQUAL "")
        set(version "${version}.dirty")
      endif()
    endif()
  endif()
endif()

if(NOT DEFINED MAINTAINER OR MAINTAINER STREQUAL "")
  set(MAINTAINER "the supplier named by the package (dpkg -s velmora, Maintainer)")
endif()
string(REPLACE "\\" "\\\\" support "${MAINTAINER}")
string(REPLACE "\"" "\\\"" support "${support}")

# Writes text to file when it differs from what the file holds.
function(write_if_changed file text)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${text}")
endfunction()

write_if_changed("${OUT}/app/version.h" "#pragma once
// Written by cmake/version.cmake at each build: the version this build names
// and where its users report a problem.
#define VELMORA_VERSION \"${version}\"
#define VELMORA_SUPPORT \"${support}\"
")
write_if_changed("${OUT}/version.txt" "${version}
${MAINTAINER}
")
