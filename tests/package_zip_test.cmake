# Makes the Windows .zip from this build into WORK_DIR, unpacks it and
# checks what a user on Japanese Windows gets: exactly the expected entries;
# the guides with a UTF-8 byte order mark and CR LF line ends, which Notepad
# shows correctly; the licence and the sample point list with CR LF; each
# text the repository's, line ends apart (that the guides are UTF-8 is
# checked at their source, by the Linux suite's Guide.IsUtf8 tests); and
# the .exe from the .zip, run under Wine in a copy of the sample folder,
# converting the sample into the shipped sample/tokyo.wpt byte for byte.
# And what a rebuild needs: the package made under a umask and in a time
# zone that would show in its modes and dates, dated by SOURCE_DATE_EPOCH.
# Usage: cmake -DCPACK=... -DCPACK_CONFIG=.../CPackConfig.cmake -DWORK_DIR=...
#              -DSOURCE_DIR=... -DVERSION=... -DWINE="env;...;wine64" -P package_zip_test.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/script_arguments.cmake)
require_script_arguments(CPACK CPACK_CONFIG WORK_DIR SOURCE_DIR VERSION WINE)

include(${CMAKE_CURRENT_LIST_DIR}/script_checks.cmake)

# Made under umask 027, which would leave the sample folder drwxr-x---, in
# Japan's time zone, 9 hours ahead of UTC, at a time of its own, 2023-11-14
# 22:13:20 UTC.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=1700000000 TZ=Asia/Tokyo
                        sh -c "umask 027 && exec \"$@\"" sh ${CPACK} -G ZIP --config ${CPACK_CONFIG} -B ${WORK_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(top qolt2wpt-${VERSION}-win64)
set(package ${WORK_DIR}/${top}.zip)
if(NOT status EQUAL 0 OR NOT EXISTS ${package})
  message(FATAL_ERROR "cpack exited with status ${status} and made no ${package}:\n${output}")
endif()

# The entries of the archive with their modes, as an unpacking program sees
# them ("-rw-r--r--  0 0      0     1098 14 Nov 22:13 NAME"; the owner is the
# builder's, see CONTRIBUTING.md).
set(expected
  "-rw-r--r-- ${top}/LICENSE.txt"
  "-rwxr-xr-x ${top}/qolt2wpt.exe"
  "-rwxr-xr-x ${top}/qolt2wpt-check.exe"
  "-rw-r--r-- ${top}/readme.txt"
  "-rw-r--r-- ${top}/readme_en.txt"
  "drwxr-xr-x ${top}/sample/"
  "-rw-r--r-- ${top}/sample/tokyo.qOLT.txt"
  "-rw-r--r-- ${top}/sample/tokyo.wpt"
  "-rw-r--r-- ${top}/sample/traps.qOLT.txt"
  "-rw-r--r-- ${top}/sample/traps.report.ja.txt"
  "-rw-r--r-- ${top}/sample/traps.report.txt")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvf ${package} RESULT_VARIABLE status OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake -E tar tvf ${package} exited with status ${status}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(entries "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^ ]+) .* ([^ ]+)$")
    message(FATAL_ERROR "Unexpected line in cmake -E tar tvf: ${line}")
  endif()
  list(APPEND entries "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
endforeach()
list(SORT entries)
list(SORT expected)
if(NOT entries STREQUAL expected)
  string(REPLACE ";" "\n  " entries "${entries}")
  string(REPLACE ";" "\n  " expected "${expected}")
  fail("The .zip's entries are\n  ${entries}\nnot\n  ${expected}")
endif()

# Each entry's date in the MS-DOS form, which holds local time with no zone
# (the UT extra field beside it is UTC): 2023-11-14 22:13:20 in UTC, the
# zone the packages are made in, not 2023-11-15 07:13:20 in the builder's.
# The first entry's, at bytes 10 to 13 of the file: the time, then the date,
# each 16 bits, little-endian; (22 << 11) + (13 << 5) + 20 / 2 = 0xb1aa,
# ((2023 - 1980) << 9) + (11 << 5) + 14 = 0x576e.
file(READ ${package} dos_date OFFSET 10 LIMIT 4 HEX)
if(NOT dos_date STREQUAL "aab16e57")
  fail("The .zip's first entry is not dated 2023-11-14 22:13:20 in MS-DOS form (aab16e57) but ${dos_date}")
endif()

set(unpacked ${WORK_DIR}/unpacked)
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package} WORKING_DIRECTORY ${unpacked} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake -E tar xf ${package} exited with status ${status}")
endif()
set(root ${unpacked}/${top})

# The texts are checked as bytes: file(READ) without HEX drops the CR of
# each CR LF. Each byte is written "xx " (lowercase hex and a space), so
# that a pattern can only match whole bytes.
function(read_bytes file out)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# check_text(NAME SOURCE [BYTE_ORDER_MARK]): the text NAME of the .zip is
# SOURCE of the repository with CR LF line ends, and with BYTE_ORDER_MARK,
# the UTF-8 byte order mark in front.
function(check_text name source)
  cmake_parse_arguments(PARSE_ARGV 2 arg "BYTE_ORDER_MARK" "" "")
  if(NOT EXISTS ${root}/${name})
    return()
  endif()
  read_bytes(${root}/${name} bytes)
  read_bytes(${SOURCE_DIR}/${source} source_bytes)
  if(arg_BYTE_ORDER_MARK)
    set(mark "ef bb bf ")  # U+FEFF in UTF-8
    string(FIND "${bytes}" "${mark}" position)
    if(NOT position EQUAL 0)
      fail("${name} does not start with the UTF-8 byte order mark")
    else()
      string(SUBSTRING "${bytes}" 9 -1 bytes)
    endif()
  endif()
  # CR LF and no other line end: with every CR LF gone, no CR or LF is left.
  string(REPLACE "0d 0a " "" bare "${bytes}")
  if(bare MATCHES "(^| )0[ad] ")
    fail("${name} has a line end other than CR LF (a bare LF or CR)")
  endif()
  if(NOT bytes MATCHES "0d 0a $")
    fail("${name} does not end with CR LF: its last line would be incomplete")
  endif()
  string(REPLACE "0d 0a " "0a " bytes "${bytes}")
  if(NOT bytes STREQUAL source_bytes)
    fail("${name}, line ends apart, is not ${source}")
  endif()
endfunction()
check_text(readme.txt docs/guide.ja.txt BYTE_ORDER_MARK)
check_text(readme_en.txt docs/guide.en.txt BYTE_ORDER_MARK)
check_text(LICENSE.txt LICENSE)
check_text(sample/tokyo.qOLT.txt examples/tokyo.qOLT.txt)
check_text(sample/traps.report.txt examples/traps.report.txt BYTE_ORDER_MARK)
check_text(sample/traps.report.ja.txt examples/traps.report.ja.txt BYTE_ORDER_MARK)
# The trap list keeps its traps: its CR alone and its last line without a
# line end; only each LF became CR LF.
if(EXISTS ${root}/sample/traps.qOLT.txt)
  read_bytes(${root}/sample/traps.qOLT.txt bytes)
  read_bytes(${SOURCE_DIR}/examples/traps.qOLT.txt source_bytes)
  string(REPLACE "0a " "0d 0a " source_bytes "${source_bytes}")
  if(NOT bytes STREQUAL source_bytes)
    fail("sample/traps.qOLT.txt is not examples/traps.qOLT.txt with each LF as CR LF")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${root}/sample/tokyo.wpt ${SOURCE_DIR}/examples/tokyo.wpt
                RESULT_VARIABLE differs)
if(differs)
  fail("sample/tokyo.wpt is not examples/tokyo.wpt")
endif()

# The user's first run: the .exe from the .zip, under Wine, in a copy of the
# sample folder, the prompt answered with "tokyo", as the example workflow
# and the .deb's test run the Linux tool.
if(EXISTS ${root}/qolt2wpt.exe AND EXISTS ${root}/sample/tokyo.wpt)
  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${WINE}" -DTOOL=${root}/qolt2wpt.exe -DINPUT=${root}/sample/tokyo.qOLT.txt
            -DEXPECTED=${root}/sample/tokyo.wpt -DWORK_DIR=${WORK_DIR}/run -P ${SOURCE_DIR}/cmake/run_example.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    fail("qolt2wpt.exe from the .zip does not convert sample/tokyo.qOLT.txt into sample/tokyo.wpt under Wine:\n${output}")
  endif()
endif()

# The checker from the .zip, under Wine, as a user who drops a list on it:
# the list's summary, and the status that says whether it has warnings.
function(check_sample_list list expected_status)
  if(NOT EXISTS ${root}/qolt2wpt-check.exe)
    return()
  endif()
  execute_process(COMMAND ${WINE} ${root}/qolt2wpt-check.exe ${root}/sample/${list}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL expected_status OR NOT output MATCHES "${list}: ")
    fail("qolt2wpt-check.exe from the .zip gives status ${status}, not ${expected_status}, for sample/${list}:\n"
         "${output}")
  endif()
endfunction()
check_sample_list(traps.qOLT.txt 1)
check_sample_list(tokyo.qOLT.txt 0)

finish_checks("${package}: entries, texts, the sample's conversion and check under Wine as expected")
