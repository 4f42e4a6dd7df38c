# Makes the .deb from this build into WORK_DIR and checks what a user gets:
# exactly the expected files with their modes, a Depends field, the guides,
# the manual pages and the samples as they are in the repository, the
# packaged converter converting the packaged sample into the packaged
# result, and the packaged checker reporting the packaged trap list as the
# packaged report says.
# And what a rebuild needs: the package made under a umask that would show
# in its modes and dated by SOURCE_DATE_EPOCH, with its checksum in
# SHA256SUMS beside it.
# Usage: cmake -DCPACK=... -DCPACK_CONFIG=.../CPackConfig.cmake -DWORK_DIR=...
#              -DSOURCE_DIR=... -DGZIP=... -DAR=... -P package_deb_test.cmake
# Skipped (the test's output says "SKIPPED:") where dpkg-deb or
# dpkg-shlibdeps is missing: no .deb is made there.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/script_arguments.cmake)
require_script_arguments(CPACK CPACK_CONFIG WORK_DIR SOURCE_DIR GZIP AR)

find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
foreach(program DPKG_DEB DPKG_SHLIBDEPS)
  if(NOT ${program})
    string(TOLOWER ${program} name)
    string(REPLACE "_" "-" name ${name})
    message("SKIPPED: no ${name} here, so no .deb can be made (install the Debian package "
            "dpkg-dev, which brings dpkg-deb and dpkg-shlibdeps)")
    return()
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/script_checks.cmake)

# Runs a command, stops with its messages when it fails.
function(run output_variable)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command} exited with status ${status}:\n${output}${errors}")
  endif()
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

# Made under umask 027, which would leave the directories drwxr-x--- and the
# members of the .deb rw-r-----, at a time of its own, 2023-11-14 22:13:20
# UTC; listed in UTC.
set(epoch 1700000000)
set(date "2023-11-14 22:13")
file(REMOVE_RECURSE ${WORK_DIR})
run(ignored ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} sh -c "umask 027 && exec \"$@\"" sh
            ${CPACK} -G DEB --config ${CPACK_CONFIG} -B ${WORK_DIR})
file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} .deb files in ${WORK_DIR}, not one: ${packages}")
endif()
set(ENV{TZ} UTC0)
set(ENV{LC_ALL} C)

# The package's own members, as dpkg-deb writes them: rw-r--r--, owned by
# root, dated SOURCE_DATE_EPOCH (`ar tv`, in English under LC_ALL=C).
run(members ${AR} tv ${packages})
string(REGEX REPLACE "\n$" "" members "${members}")
string(REPLACE "\n" ";" members "${members}")
foreach(member IN LISTS members)
  if(NOT member MATCHES "^rw-r--r-- 0/0 +[0-9]+ Nov 14 22:13 2023 [^ ]+$")
    fail("A member of the .deb is not rw-r--r--, owned by 0/0 and dated ${date}: ${member}")
  endif()
endforeach()

# SHA256SUMS, as sha256sum writes it.
file(SHA256 ${packages} hash)
cmake_path(GET packages FILENAME name)
if(NOT EXISTS ${WORK_DIR}/SHA256SUMS)
  fail("cpack wrote no SHA256SUMS beside the .deb")
else()
  file(READ ${WORK_DIR}/SHA256SUMS sums)
  if(NOT sums STREQUAL "${hash}  ${name}\n")
    fail("SHA256SUMS is not \"${hash}  ${name}\", the .deb's checksum, but:\n${sums}")
  endif()
endif()

# Every entry with its mode, directories included: nothing more, nothing
# less; each dated SOURCE_DATE_EPOCH.
set(expected
  "drwxr-xr-x ./usr/"
  "drwxr-xr-x ./usr/bin/"
  "-rwxr-xr-x ./usr/bin/qolt2wpt"
  "-rwxr-xr-x ./usr/bin/qolt2wpt-check"
  "drwxr-xr-x ./usr/share/"
  "drwxr-xr-x ./usr/share/doc/"
  "drwxr-xr-x ./usr/share/doc/qolt2wpt/"
  "-rw-r--r-- ./usr/share/doc/qolt2wpt/README"
  "-rw-r--r-- ./usr/share/doc/qolt2wpt/README.ja"
  "-rw-r--r-- ./usr/share/doc/qolt2wpt/changelog.Debian.gz"
  "-rw-r--r-- ./usr/share/doc/qolt2wpt/copyright"
  "drwxr-xr-x ./usr/share/doc/qolt2wpt/examples/"
  "-rw-r--r-- ./usr/share/doc/qolt2wpt/examples/tokyo.qOLT.txt"
  "-rw-r--r-- ./usr/share/doc/qolt2wpt/examples/tokyo.wpt"
  "-rw-r--r-- ./usr/share/doc/qolt2wpt/examples/traps.qOLT.txt"
  "-rw-r--r-- ./usr/share/doc/qolt2wpt/examples/traps.report.ja.txt"
  "-rw-r--r-- ./usr/share/doc/qolt2wpt/examples/traps.report.txt"
  "drwxr-xr-x ./usr/share/lintian/"
  "drwxr-xr-x ./usr/share/lintian/overrides/"
  "-rw-r--r-- ./usr/share/lintian/overrides/qolt2wpt"
  "drwxr-xr-x ./usr/share/man/"
  "drwxr-xr-x ./usr/share/man/ja/"
  "drwxr-xr-x ./usr/share/man/ja/man1/"
  "-rw-r--r-- ./usr/share/man/ja/man1/qolt2wpt-check.1.gz"
  "-rw-r--r-- ./usr/share/man/ja/man1/qolt2wpt.1.gz"
  "drwxr-xr-x ./usr/share/man/man1/"
  "-rw-r--r-- ./usr/share/man/man1/qolt2wpt-check.1.gz"
  "-rw-r--r-- ./usr/share/man/man1/qolt2wpt.1.gz")
run(listing ${DPKG_DEB} --contents ${packages})
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(entries "")
set(misdated "")
foreach(line IN LISTS lines)
  # "-rw-r--r-- root/root 1234 2026-01-01 00:00 ./usr/..."
  if(NOT line MATCHES "^([^ ]+) [^ ]+ +[0-9]+ ([^ ]+ [^ ]+) (\\./.*)$")
    message(FATAL_ERROR "Unexpected line in dpkg-deb --contents: ${line}")
  endif()
  list(APPEND entries "${CMAKE_MATCH_1} ${CMAKE_MATCH_3}")
  if(NOT CMAKE_MATCH_2 STREQUAL date)
    string(APPEND misdated "\n  ${line}")
  endif()
endforeach()
if(NOT misdated STREQUAL "")
  fail("These entries are not dated ${date}, by SOURCE_DATE_EPOCH:${misdated}")
endif()
list(SORT entries)
list(SORT expected)
if(NOT entries STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${entries})
  set(unexpected ${entries})
  list(REMOVE_ITEM unexpected ${expected})
  foreach(list missing unexpected)
    if(${list} STREQUAL "")
      set(${list} "(none)")
    endif()
    string(REPLACE ";" "\n  " ${list} "${${list}}")
  endforeach()
  fail("The .deb's entries differ from the expected ones.\nMissing:\n  ${missing}\nUnexpected:\n  ${unexpected}")
endif()

# The libraries the program needs, found by dpkg-shlibdeps.
run(depends ${DPKG_DEB} --field ${packages} Depends)
string(STRIP "${depends}" depends)
if(NOT depends MATCHES "(^|, )libc6 ")
  fail("The .deb's Depends field does not name libc6: \"${depends}\"")
endif()

# The files as the repository has them: the guides in UTF-8 with LF line
# ends, the sample byte for byte, the manual pages once uncompressed. Each
# check names the file in the repository, then the one in the package.
set(root ${WORK_DIR}/root)
run(ignored ${DPKG_DEB} --extract ${packages} ${root})
function(check_copied source packaged)
  if(EXISTS ${root}/${packaged})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/${source} ${root}/${packaged}
                    RESULT_VARIABLE differs)
    if(differs)
      fail("/${packaged} differs from ${source}")
    endif()
  endif()
endfunction()
function(check_compressed source packaged)
  if(EXISTS ${root}/${packaged})
    execute_process(COMMAND ${GZIP} -dc ${root}/${packaged} RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_QUIET)
    file(READ ${SOURCE_DIR}/${source} expected_page)
    if(NOT status EQUAL 0 OR NOT page STREQUAL expected_page)
      fail("/${packaged} is not ${source} compressed")
    endif()
  endif()
endfunction()
set(doc usr/share/doc/qolt2wpt)
check_copied(docs/guide.en.txt ${doc}/README)
check_copied(docs/guide.ja.txt ${doc}/README.ja)
check_copied(examples/tokyo.qOLT.txt ${doc}/examples/tokyo.qOLT.txt)
check_copied(examples/tokyo.wpt ${doc}/examples/tokyo.wpt)
foreach(name traps.qOLT.txt traps.report.txt traps.report.ja.txt)
  check_copied(examples/${name} ${doc}/examples/${name})
endforeach()
foreach(page qolt2wpt.1 ja/qolt2wpt.1 qolt2wpt-check.1 ja/qolt2wpt-check.1)
  cmake_path(GET page PARENT_PATH language)
  check_compressed(man/${page} usr/share/man/${language}/man1/${page}.gz)
endforeach()

# The packaged program, stripped as it is shipped, converts the packaged
# sample into the packaged waypoint file.
if(EXISTS ${root}/usr/bin/qolt2wpt AND EXISTS ${root}/${doc}/examples/tokyo.wpt)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DTOOL=${root}/usr/bin/qolt2wpt -DINPUT=${root}/${doc}/examples/tokyo.qOLT.txt
            -DEXPECTED=${root}/${doc}/examples/tokyo.wpt -DWORK_DIR=${WORK_DIR}/run
            -P ${SOURCE_DIR}/cmake/run_example.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    fail("The packaged program does not convert the packaged sample into the packaged result:\n${output}")
  endif()
endif()

# The packaged checker, where the sample lies, gives the packaged report
# (in English, under an English UTF-8 locale) and the status of a list with
# warnings.
if(EXISTS ${root}/usr/bin/qolt2wpt-check AND EXISTS ${root}/${doc}/examples/traps.report.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${root}/usr/bin/qolt2wpt-check traps.qOLT.txt
                  WORKING_DIRECTORY ${root}/${doc}/examples
                  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
  file(READ ${root}/${doc}/examples/traps.report.txt expected_report)
  if(NOT status EQUAL 1 OR NOT report STREQUAL expected_report)
    fail("The packaged checker does not report the packaged traps.qOLT.txt as traps.report.txt (status ${status}):\n"
         "${report}${errors}")
  endif()
endif()

finish_checks("${packages}: entries, Depends (${depends}) and files as expected")
