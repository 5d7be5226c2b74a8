# The version is project()'s; NEWS.md's newest release (below the changes not
# yet released) and debian/changelog's newest entry name that version, so
# that a release, its news and its Debian package cannot disagree.
#   cmake -DSOURCE_DIR=... -DVERSION=... -P VersionTest.cmake

# The newest entry of `file`, its line `newest`, is of the form `form`, whose
# pattern `pattern` catches the version, and names project()'s version.
function(expect_version file newest pattern form)
  if(NOT newest MATCHES "${pattern}")
    message(FATAL_ERROR "${file}: the newest entry '${newest}' is not '${form}'")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${file} names ${CMAKE_MATCH_1} newest, project() ${VERSION}")
  endif()
endfunction()

file(STRINGS ${SOURCE_DIR}/NEWS.md headings REGEX "^## ")
list(REMOVE_ITEM headings "## Unreleased")
list(GET headings 0 newest)
expect_version(NEWS.md "${newest}" "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\([0-9]+-[0-9][0-9]-[0-9][0-9]\\)$"
               "## VERSION (YYYY-MM-DD)")

file(STRINGS ${SOURCE_DIR}/debian/changelog entries REGEX "^chanmill ")
list(GET entries 0 newest)
expect_version(debian/changelog "${newest}" "^chanmill \\(([0-9.]+)-[0-9]+\\) "
               "chanmill (VERSION-REVISION) ...")
