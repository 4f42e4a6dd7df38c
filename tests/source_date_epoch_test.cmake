# The time the packages are dated with (cmake/source_date_epoch.cmake): the
# newest CHANGELOG.md entry for a source that is no git checkout, at its
# time or at midnight UTC; the last commit's time in a git checkout, even
# where CHANGELOG.md says otherwise; SOURCE_DATE_EPOCH of the environment
# before both. The expected times are those of date -u -d 'DATE TIME' +%s.
# Usage: cmake -DGIT=... -DWORK_DIR=... -P source_date_epoch_test.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/script_arguments.cmake)
require_script_arguments(GIT WORK_DIR)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/source_date_epoch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/script_checks.cmake)

# The environment this test runs in may have its own.
unset(ENV{SOURCE_DATE_EPOCH})

# A source folder with a CHANGELOG.md whose newest entry has HEADING, and an
# older entry below it.
function(make_source dir heading)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/CHANGELOG.md "# Changelog\n\nThe releases.\n\n${heading}\n\n- A change.\n\n"
                                 "## 0.0.1 (2019-05-01 12:00 UTC)\n\n- The first.\n")
endfunction()

function(check_epoch dir expected expected_origin)
  qolt2wpt_source_date_epoch(${dir} epoch origin)
  if(NOT epoch STREQUAL expected OR NOT origin STREQUAL expected_origin)
    fail("${dir}: ${epoch} from ${origin}, not ${expected} from ${expected_origin}")
  endif()
endfunction()

# A source tarball: the newest entry's heading.
set(tarball ${WORK_DIR}/tarball)
function(check_changelog heading expected)
  make_source(${tarball} "${heading}")
  check_epoch(${tarball} ${expected} "the newest entry of CHANGELOG.md")
endfunction()
check_changelog("## 1.3.0 (2026-12-13 18:00 UTC)" 1797184800)  # with a time of day
check_changelog("## 1.2.0 (2026-12-13)" 1797120000)            # without: midnight UTC
check_changelog("## 0.2.0 (2024-02-29 23:59 UTC)" 1709251140)  # a leap day, the last minute of a day
check_changelog("## 0.1.0 (2000-03-01 00:01 UTC)" 951868860)   # after the leap day of a century divisible by 400
check_changelog("## 0.0.9 (2100-02-28 12:34 UTC)" 4107501240)  # a century year without a leap day
check_changelog("## 0.0.2 (1970-01-01)" 0)

# A git checkout: its last commit, made at 2023-11-14 22:13:20 UTC (in
# another time zone), whatever CHANGELOG.md says. Where git is missing
# (GIT is GIT-NOTFOUND), a source folder with CHANGELOG.md stands in for it
# in the last case, and the test says SKIPPED.
set(checkout ${WORK_DIR}/checkout)
make_source(${checkout} "## 1.3.0 (2026-12-13 18:00 UTC)")
function(git)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "GIT_AUTHOR_DATE=@1700000000 +0900"
                          "GIT_COMMITTER_DATE=@1700000000 +0900" ${GIT} -C ${checkout} ${ARGN}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
if(GIT)
  git(init --quiet)
  git(add CHANGELOG.md)
  git(-c user.name=test -c user.email=test@example.invalid -c commit.gpgsign=false commit --quiet -m test)
  check_epoch(${checkout} 1700000000 "the last commit")
endif()

# The caller's SOURCE_DATE_EPOCH.
set(ENV{SOURCE_DATE_EPOCH} 42)
check_epoch(${checkout} 42 "SOURCE_DATE_EPOCH of the environment")
check_epoch(${tarball} 42 "SOURCE_DATE_EPOCH of the environment")

if(GIT)
  finish_checks("The packages' dates come from the environment, the last commit and CHANGELOG.md as expected")
else()
  finish_checks("SKIPPED: no git here, so the date of a git checkout was not checked (apt-get install git)")
endif()
