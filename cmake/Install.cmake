# Installation and the Debian package. On Linux the documents go where a
# distribution puts them: program in bin/, manual page in man1/, completion
# where bash-completion finds it on demand, README, column references and
# licence in the package's doc folder.

# Windows: one folder, the program beside its documents.
if(WIN32)
  install(TARGETS chanmill RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  install(DIRECTORY docs/ DESTINATION docs FILES_MATCHING PATTERN "columns-*.md")
  return()
endif()

install(TARGETS chanmill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(CPACK_PACKAGE_CONTACT "chanmill developers <chanmill@example.org>")

# The package's changelog names the version of project(); its date is the
# build's, or SOURCE_DATE_EPOCH's.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/changelog
     "chanmill (${PROJECT_VERSION}) unstable; urgency=low\n\n"
     "  * Release ${PROJECT_VERSION}; see README.md.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${changelog_date}\n")

# Debian wants manual pages and changelogs compressed, without a time stamp
# inside the gzip header (-n), so that the package is reproducible.
find_program(GZIP gzip REQUIRED)
set(compressed ${CMAKE_BINARY_DIR}/compressed)
add_custom_command(
  OUTPUT ${compressed}/chanmill.1.gz ${compressed}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
  COMMAND ${GZIP} -9n -c ${PROJECT_SOURCE_DIR}/docs/chanmill.1 > ${compressed}/chanmill.1.gz
  COMMAND ${GZIP} -9n -c ${CMAKE_BINARY_DIR}/changelog > ${compressed}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/chanmill.1 ${CMAKE_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(chanmill_documents ALL DEPENDS ${compressed}/chanmill.1.gz ${compressed}/changelog.gz)

install(FILES ${compressed}/chanmill.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/chanmill DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
file(GLOB column_references ${PROJECT_SOURCE_DIR}/docs/columns-*.md)
install(FILES README.md LICENSE ${column_references} ${compressed}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's own licence file name, in its machine-readable form.
install(FILES docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME chanmill)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert radio channel-memory images to and from CSV")
set(CPACK_PACKAGE_DESCRIPTION
    "chanmill reads the channel memory image that a transceiver maker's cloning\n"
    "software saves (an Icom hex clone .ICF file or a raw binary image),\n"
    "recognises the radio model, and exports its memory channels as CSV, or\n"
    "imports a CSV table and writes a new image in the same form.\n"
    "Fourteen Icom and Kenwood models are supported.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the libraries the program really links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
