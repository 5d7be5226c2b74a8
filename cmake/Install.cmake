# Installation. On Linux the documents go where a distribution puts them:
# program in bin/, manual page in man1/, completion where bash-completion
# finds it on demand, README, column references, licence and news in the
# package's doc folder (debian/ builds the Debian package from these). The
# debug information of a split build is its own component, installed only
# when asked for (--component debug).

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME chanmill)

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

# The manual page compressed as distributions install it, without a time
# stamp inside the gzip header (-n), so that the same source gives the same
# bytes.
find_program(GZIP gzip REQUIRED)
set(compressed ${CMAKE_BINARY_DIR}/compressed)
add_custom_command(
  OUTPUT ${compressed}/chanmill.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
  COMMAND ${GZIP} -9n -c ${PROJECT_SOURCE_DIR}/docs/chanmill.1 > ${compressed}/chanmill.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/chanmill.1
  VERBATIM)
add_custom_target(chanmill_documents ALL DEPENDS ${compressed}/chanmill.1.gz)
install(FILES ${compressed}/chanmill.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The debug information, for those who ask for it, beside the program.
if(CHANMILL_SPLIT_DEBUG)
  install(FILES $<TARGET_FILE:chanmill>.debug DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT debug EXCLUDE_FROM_ALL)
endif()
