# Installation and the Debian package. On Linux the documents go where a
# distribution puts them: program in bin/, manual page in man1/, completion
# where bash-completion finds it on demand, README, column references and
# licence in the package's doc folder. The debug information of a split build
# is its own component, installed only when asked for (--component debug).

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME chanmill)
# Who answers for the packages; the Debian package's Maintainer and its
# changelog's signature. A Homepage field follows project(HOMEPAGE_URL),
# which stays unset while the project has no public address.
set(CHANMILL_CONTACT "The chanmill developers <maintainers@users.noreply.c-seed-ee53abba.example>"
    CACHE STRING "Maintainer of the packages: name <address>")
option(CHANMILL_DEBIAN_PACKAGE
       "Documents as a Debian package has them: copyright and changelogs, no LICENSE" OFF)

# Windows and the static Linux program travel as one folder: the program
# beside its documents, as in the repository (on Linux with the manual page
# and the completion too).
if(WIN32 OR CHANMILL_STATIC)
  install(TARGETS chanmill RUNTIME DESTINATION .)
  install(FILES README.md LICENSE NEWS.md DESTINATION .)
  install(DIRECTORY docs/ DESTINATION docs FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
  if(NOT WIN32)
    install(FILES docs/chanmill.1 DESTINATION docs)
    install(FILES completion/chanmill DESTINATION completion)
  endif()
  if(CHANMILL_SPLIT_DEBUG)
    install(FILES $<TARGET_FILE:chanmill>.debug DESTINATION . COMPONENT debug EXCLUDE_FROM_ALL)
  endif()
  return()
endif()

install(TARGETS chanmill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES completion/chanmill DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The doc folder is flat (the help text names the column references there),
# so the README installed there links the documents of docs/ without it.
file(READ README.md readme)
string(REGEX REPLACE "\\[docs/([^]]*)\\]\\(docs/" "[\\1](" readme "${readme}")
string(REPLACE "](docs/" "](" readme "${readme}")
file(WRITE ${CMAKE_BINARY_DIR}/doc/README.md "${readme}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS README.md)
file(GLOB documents CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${CMAKE_BINARY_DIR}/doc/README.md ${documents} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian wants manual pages and changelogs compressed, without a time stamp
# inside the gzip header (-n), so that the package is reproducible.
find_program(GZIP gzip REQUIRED)
set(compressed ${CMAKE_BINARY_DIR}/compressed)
set(gzipped ${compressed}/chanmill.1.gz)
set(commands COMMAND ${GZIP} -9n -c ${PROJECT_SOURCE_DIR}/docs/chanmill.1 > ${compressed}/chanmill.1.gz)
if(CHANMILL_DEBIAN_PACKAGE)
  # The upstream changelog is NEWS.md; the Debian one is made from it.
  include(cmake/DebianChangelog.cmake)
  chanmill_debian_changelog(${PROJECT_SOURCE_DIR}/NEWS.md ${CMAKE_BINARY_DIR}/changelog.Debian
                            "${CHANMILL_CONTACT}" 1)
  list(APPEND gzipped ${compressed}/changelog.gz ${compressed}/changelog.Debian.gz)
  list(APPEND commands
       COMMAND ${GZIP} -9n -c ${PROJECT_SOURCE_DIR}/NEWS.md > ${compressed}/changelog.gz
       COMMAND ${GZIP} -9n -c ${CMAKE_BINARY_DIR}/changelog.Debian > ${compressed}/changelog.Debian.gz)
endif()
add_custom_command(
  OUTPUT ${gzipped}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
  ${commands}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/chanmill.1 ${PROJECT_SOURCE_DIR}/NEWS.md
  VERBATIM)
add_custom_target(chanmill_documents ALL DEPENDS ${gzipped})
install(FILES ${compressed}/chanmill.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(CHANMILL_DEBIAN_PACKAGE)
  # Debian's licence file, in its machine-readable form, instead of LICENSE.
  install(FILES docs/copyright ${compressed}/changelog.gz ${compressed}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES LICENSE NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The debug information, for those who ask for it: beside the program, or for
# the Debian package where debuggers look for it by the program's build ID, in
# a package of its own with its own copy of the licence and changelog.
if(CHANMILL_SPLIT_DEBUG AND CHANMILL_DEBIAN_PACKAGE)
  install(CODE "
    execute_process(COMMAND \"${CMAKE_READELF}\" -n \"$<TARGET_FILE:chanmill>\"
                    OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
    if(NOT notes MATCHES \"Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)\")
      message(FATAL_ERROR \"chanmill has no build ID\")
    endif()
    file(INSTALL \"$<TARGET_FILE:chanmill>.debug\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/\${CMAKE_MATCH_1}\"
         RENAME \"\${CMAKE_MATCH_2}.debug\"
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    " COMPONENT debug EXCLUDE_FROM_ALL)
  install(FILES docs/copyright ${compressed}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/chanmill-dbgsym COMPONENT debug EXCLUDE_FROM_ALL)
elseif(CHANMILL_SPLIT_DEBUG)
  install(FILES $<TARGET_FILE:chanmill>.debug DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT debug EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME chanmill)
set(CPACK_PACKAGE_CONTACT "${CHANMILL_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert radio channel-memory images to and from CSV")
set(CPACK_PACKAGE_DESCRIPTION
    "chanmill reads the channel memory image that a transceiver maker's cloning\n"
    "software saves (an Icom hex clone .ICF file or a raw binary image),\n"
    "recognises the radio model, and exports its memory channels as CSV, or\n"
    "imports a CSV table and writes a new image in the same form.\n"
    "Fourteen Icom and Kenwood models are supported.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the libraries the program really links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CHANMILL_REPRODUCIBLE)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackSourceDate.cmake)
endif()
if(NOT CHANMILL_SPLIT_DEBUG)
  set(CPACK_STRIP_FILES ON)
elseif(CHANMILL_DEBIAN_PACKAGE)
  # Two packages: the program, and its debug information as Debian's
  # chanmill-dbgsym would hold it. Each description holds its own summary.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL chanmill debug)
  set(CPACK_DEBIAN_CHANMILL_PACKAGE_NAME chanmill)
  set(CPACK_DEBIAN_CHANMILL_DESCRIPTION
      "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
  set(CPACK_DEBIAN_DEBUG_PACKAGE_NAME chanmill-dbgsym)
  set(CPACK_DEBIAN_DEBUG_PACKAGE_SECTION debug)
  set(CPACK_DEBIAN_DEBUG_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_DEBUG_PACKAGE_DEPENDS
      "chanmill (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
  set(CPACK_DEBIAN_DEBUG_DESCRIPTION
      "debug symbols for chanmill\n"
      "The debug information of /usr/bin/chanmill, which debuggers find by the\n"
      "program's build ID.")
  string(JOIN "" CPACK_DEBIAN_DEBUG_DESCRIPTION ${CPACK_DEBIAN_DEBUG_DESCRIPTION})
endif()
include(CPack)
