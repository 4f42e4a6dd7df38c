# The time the packages date their files with, as SOURCE_DATE_EPOCH (seconds
# since 1970-01-01 00:00 UTC), which CPack reads instead of the clock, so that
# two builds of the same sources give the same bytes:
# - the caller's SOURCE_DATE_EPOCH, when the environment has one;
# - in a git checkout, the time of the last commit (git log -1 --format=%ct):
#   every build of one commit is dated alike, wherever and whenever it runs;
# - otherwise, as in a source tarball, the newest entry of CHANGELOG.md, as
#   Debian dates a package by its changelog: the date of its heading, at the
#   heading's time (UTC) when it has one, else at midnight UTC.
# A checkout with changes not yet committed is dated by its last commit all
# the same.
#
# qolt2wpt_source_date_epoch(SOURCE_DIR EPOCH_VARIABLE ORIGIN_VARIABLE)
# sets EPOCH_VARIABLE to the time and ORIGIN_VARIABLE to where it comes from,
# in words for the build's log. Stops with an error where a checkout has no
# git to ask, or CHANGELOG.md no entry.

include(${CMAKE_CURRENT_LIST_DIR}/changelog_heading.cmake)

# The days from 1970-01-01 to the date YEAR-MONTH-DAY (proleptic Gregorian
# calendar, YEAR >= 1970), counted in years that start on 1 March, so that
# the leap day ends a year: the method of Howard Hinnant's days_from_civil.
function(qolt2wpt_days_since_1970 year month day out)
  # Without leading zeros, which math() would take for octal.
  foreach(part year month day)
    string(REGEX REPLACE "^0+([0-9])" "\\1" ${part} "${${part}}")
  endforeach()
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

function(qolt2wpt_source_date_epoch source_dir epoch_variable origin_variable)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
    if(NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${epoch}\", not a number of seconds since 1970-01-01 00:00 UTC")
    endif()
    set(origin "SOURCE_DATE_EPOCH of the environment")
  elseif(EXISTS ${source_dir}/.git)
    find_program(git_program git)
    if(NOT git_program)
      message(FATAL_ERROR "${source_dir} is a git checkout, whose packages are dated by its last commit, and git "
                          "was not found: install it (apt-get install git), or set SOURCE_DATE_EPOCH.")
    endif()
    execute_process(COMMAND ${git_program} -C ${source_dir} log -1 --format=%ct
                    RESULT_VARIABLE status OUTPUT_VARIABLE epoch ERROR_VARIABLE errors
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "git log -1 --format=%ct in ${source_dir}, for the time of the last commit, which dates "
                          "the packages, exited with status ${status}:\n${errors}")
    endif()
    set(origin "the last commit")
  else()
    file(STRINGS ${source_dir}/CHANGELOG.md headings REGEX "^## " ENCODING UTF-8)
    list(GET headings 0 newest)
    if(NOT newest MATCHES "${QOLT2WPT_CHANGELOG_HEADING}")
      message(FATAL_ERROR "${source_dir}/CHANGELOG.md, which dates the packages of a source that is no git "
                          "checkout, has no \"## VERSION (YYYY-MM-DD)\" entry first")
    endif()
    set(time 00:00)
    if(CMAKE_MATCH_6)
      set(time ${CMAKE_MATCH_6})
    endif()
    qolt2wpt_days_since_1970(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} days)
    string(REGEX REPLACE "^0?([0-9]+):0?([0-9]+)$" "\\1 * 3600 + \\2 * 60" seconds "${time}")
    math(EXPR epoch "${days} * 86400 + ${seconds}")
    set(origin "the newest entry of CHANGELOG.md")
  endif()
  set(${epoch_variable} ${epoch} PARENT_SCOPE)
  set(${origin_variable} ${origin} PARENT_SCOPE)
endfunction()
