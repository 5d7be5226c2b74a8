# The Debian changelog made from NEWS.md: the weekday of each release date,
# items with their continued lines and the text as written, and the NEWS
# files it refuses. Run as cmake -DSOURCE_DIR=... -DWORK_DIR=... -P this file.
include(${SOURCE_DIR}/cmake/DebianChangelog.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Month and year ends, leap days, a century that is no leap year.
foreach(case "1970 1 1=Thu, 01 Jan 1970" "1999 12 31=Fri, 31 Dec 1999"
             "2000 2 29=Tue, 29 Feb 2000" "2024 3 1=Fri, 01 Mar 2024"
             "2027 1 5=Tue, 05 Jan 2027" "2100 3 1=Mon, 01 Mar 2100")
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 day)
  list(GET case 1 expected)
  separate_arguments(day)
  chanmill_rfc5322_date(${day} date)
  if(NOT date STREQUAL "${expected} 00:00:00 +0000")
    message(SEND_ERROR "${day}: '${date}', not '${expected} 00:00:00 +0000'")
  endif()
endforeach()

file(WRITE ${WORK_DIR}/NEWS.md [=[
# news

An introduction, whose lines are free: - this is no item, and it may be as long as it likes.

## 0.33.0 (2027-01-05)

- Semicolons; [brackets] and "quotes"
  stay as written.
- Second.

## 0.32.0 (2026-12-16)

- First.
]=])
chanmill_debian_changelog(${WORK_DIR}/NEWS.md ${WORK_DIR}/changelog "A B <a@b.example>" 1)
file(READ ${WORK_DIR}/changelog changelog)
set(expected [=[
chanmill (0.33.0-1) unstable; urgency=medium

  * Semicolons; [brackets] and "quotes"
    stay as written.
  * Second.

 -- A B <a@b.example>  Tue, 05 Jan 2027 00:00:00 +0000

chanmill (0.32.0-1) unstable; urgency=medium

  * First.

 -- A B <a@b.example>  Wed, 16 Dec 2026 00:00:00 +0000
]=])
if(NOT changelog STREQUAL expected)
  message(SEND_ERROR "changelog:\n${changelog}\nexpected:\n${expected}")
endif()

# Each refused NEWS file names its line and what is wrong.
string(REPEAT "x" 75 long)
foreach(case
    "## 0.33 (2027-01-05)\n- Item.\n=NEWS.md:1: a release heading is"
    "## 0.33.0 (2027-01-05)\n\nA paragraph.\n=NEWS.md:3: a release lists its changes as"
    "## 0.33.0 (2027-01-05)\n- ${long}\n=NEWS.md:2: longer than 76 characters"
    "# news\n=NEWS.md: no release")
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 news)
  list(GET case 1 message)
  file(WRITE ${WORK_DIR}/bad/NEWS.md "${news}")
  file(WRITE ${WORK_DIR}/bad/run.cmake
       "include(\"${SOURCE_DIR}/cmake/DebianChangelog.cmake\")\n"
       "chanmill_debian_changelog(\"${WORK_DIR}/bad/NEWS.md\" \"${WORK_DIR}/bad/changelog\" x 1)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK_DIR}/bad/run.cmake
                  RESULT_VARIABLE failed ERROR_VARIABLE error)
  string(REGEX REPLACE "[ \n]+" " " error "${error}")  # cmake wraps long messages
  if(NOT failed OR NOT error MATCHES "${message}")
    message(SEND_ERROR "'${news}' gave '${error}', not '${message}'")
  endif()
endforeach()
