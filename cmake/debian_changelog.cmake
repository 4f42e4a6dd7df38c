# Writes the Debian changelog of the package from CHANGELOG.md: one entry per
# "## VERSION (YYYY-MM-DD)" or "## VERSION (YYYY-MM-DD HH:MM UTC)" section,
# newest first, each "- " item (with its continuation lines, indented by two
# spaces) as one "  * " change. An entry without a time is dated midnight;
# the time tells apart two releases of one day.
# Usage: cmake -DCHANGELOG=CHANGELOG.md -DPACKAGE=qolt2wpt -DVERSION=1.1.0
#              -DRELEASE=1 -DMAINTAINER="Name <address>" -DOUTPUT=changelog.Debian
#              -P debian_changelog.cmake
# Stops with an error when the newest entry is not VERSION, so the package
# never ships a changelog that lacks its own release; when an entry is not
# later than the one below it, which Debian's tools reject (lintian:
# latest-changelog-entry-without-new-date); and when a change line would
# exceed the 80 columns Debian's tools expect.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/script_arguments.cmake)
require_script_arguments(CHANGELOG PACKAGE VERSION RELEASE MAINTAINER OUTPUT)
include(${CMAKE_CURRENT_LIST_DIR}/changelog_heading.cmake)

# The date line of an entry, as RFC 5322 wants it: "Sat, 12 Dec 2026 00:00:00 +0000".
# The weekday by Sakamoto's method (0 is Sunday).
function(rfc5322_date year month day time out)
  math(EXPR year "${year}")  # drops leading zeros, which math() would read as octal
  string(REGEX REPLACE "^0" "" month "${month}")
  string(REGEX REPLACE "^0" "" day "${day}")
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET month_offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} ${time}:00 +0000" PARENT_SCOPE)
endfunction()

file(STRINGS ${CHANGELOG} lines ENCODING UTF-8)
set(text "")
set(entry_open FALSE)
set(entries 0)
set(trailer "")
set(newer_stamp "")
foreach(line IN LISTS lines)
  if(line MATCHES "${QOLT2WPT_CHANGELOG_HEADING}")
    set(entry_version ${CMAKE_MATCH_1})
    if(entries EQUAL 0 AND NOT entry_version STREQUAL VERSION)
      message(FATAL_ERROR "${CHANGELOG}: the newest entry is ${entry_version}, not ${VERSION}: add a "
                          "\"## ${VERSION} (YYYY-MM-DD)\" section for this release")
    endif()
    set(time "00:00")
    if(CMAKE_MATCH_6)
      set(time ${CMAKE_MATCH_6})
    endif()
    # Newest first: each entry's stamp must be earlier than the one above it.
    set(stamp "${CMAKE_MATCH_2}${CMAKE_MATCH_3}${CMAKE_MATCH_4}${time}")
    string(REPLACE ":" "" stamp "${stamp}")
    if(newer_stamp AND NOT stamp LESS newer_stamp)
      message(FATAL_ERROR "${CHANGELOG}: ${entry_version} is not dated earlier than the entry above it; "
                          "two releases of one day need times (\"YYYY-MM-DD HH:MM UTC\")")
    endif()
    set(newer_stamp ${stamp})
    rfc5322_date(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${time} date)
    string(APPEND text "${trailer}${PACKAGE} (${entry_version}-${RELEASE}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${date}\n\n")
    set(entry_open TRUE)
    math(EXPR entries "${entries} + 1")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${CHANGELOG}: \"${line}\" is not of the form \"## VERSION (YYYY-MM-DD)\" "
                        "or \"## VERSION (YYYY-MM-DD HH:MM UTC)\"")
  elseif(NOT entry_open OR line STREQUAL "")
    # The introduction before the first entry, and the blank lines.
  elseif(line MATCHES "^- (.*)$")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  ([^ ].*)$")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  else()
    message(FATAL_ERROR "${CHANGELOG}: \"${line}\" is neither a \"- \" item nor its continuation")
  endif()
endforeach()
if(entries EQUAL 0)
  message(FATAL_ERROR "${CHANGELOG}: no \"## VERSION (YYYY-MM-DD)\" entry")
endif()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
string(APPEND text "${trailer}")

# The change lines, that is; the signature line is as long as the
# maintainer's name and address make it.
string(REPLACE "\n" ";" output_lines "${text}")
foreach(line IN LISTS output_lines)
  string(LENGTH "${line}" length)
  if(line MATCHES "^  " AND length GREATER 80)
    message(FATAL_ERROR "${CHANGELOG}: this line would exceed 80 columns in the Debian changelog:\n${line}")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${text}")
