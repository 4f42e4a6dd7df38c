# Makes the Windows .zip from this build into WORK_DIR, unpacks it and
# checks what a user on Japanese Windows gets: exactly the expected entries;
# the guides as UTF-8 with a byte order mark and CR LF line ends, which
# Notepad shows correctly; the licence and the sample point list with CR LF;
# each text the repository's, line ends apart; and the .exe from the .zip,
# run under Wine in a copy of the sample folder, converting the sample into
# the shipped sample/tokyo.wpt byte for byte.
# Usage: cmake -DCPACK=... -DCPACK_CONFIG=.../CPackConfig.cmake -DWORK_DIR=...
#              -DSOURCE_DIR=... -DVERSION=... -DWINE="env;...;wine64" -P package_zip_test.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/script_arguments.cmake)
require_script_arguments(CPACK CPACK_CONFIG WORK_DIR SOURCE_DIR VERSION WINE)

include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G ZIP --config ${CPACK_CONFIG} -B ${WORK_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(top qolt2wpt-${VERSION}-win64)
set(package ${WORK_DIR}/${top}.zip)
if(NOT status EQUAL 0 OR NOT EXISTS ${package})
  message(FATAL_ERROR "cpack exited with status ${status} and made no ${package}:\n${output}")
endif()

# The entries of the archive, as an unpacking program sees them.
set(expected
  ${top}/LICENSE.txt
  ${top}/qolt2wpt.exe
  ${top}/readme.txt
  ${top}/readme_en.txt
  ${top}/sample/
  ${top}/sample/tokyo.qOLT.txt
  ${top}/sample/tokyo.wpt)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${package} RESULT_VARIABLE status OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake -E tar tf ${package} exited with status ${status}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(SORT entries)
list(SORT expected)
if(NOT entries STREQUAL expected)
  string(REPLACE ";" "\n  " entries "${entries}")
  string(REPLACE ";" "\n  " expected "${expected}")
  fail("The .zip's entries are\n  ${entries}\nnot\n  ${expected}")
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

# What is left of BYTES once every UTF-8 character is taken out: the
# shortest form of each, no UTF-16 surrogates, nothing past U+10FFFF.
function(not_utf8 bytes out)
  set(c "[89ab][0-9a-f] ")  # a continuation byte, 80 to BF
  string(CONCAT valid
         "[0-7][0-9a-f] |"                                                      # U+0000 to U+007F
         "(c[2-9a-f]|d[0-9a-f]) ${c}|"                                          # to U+07FF
         "e0 [ab][0-9a-f] ${c}|(e[1-9a-c]|e[ef]) ${c}${c}|ed [89][0-9a-f] ${c}|"  # to U+FFFF
         "f0 [9ab][0-9a-f] ${c}${c}|f[1-3] ${c}${c}${c}|f4 8[0-9a-f] ${c}${c}")   # to U+10FFFF
  string(REGEX REPLACE "${valid}" "" rest "${bytes}")
  set(${out} "${rest}" PARENT_SCOPE)
endfunction()

set(mark "ef bb bf ")  # U+FEFF in UTF-8, the byte order mark
# Each text of the .zip against its source in the repository: the byte
# order mark and UTF-8 for the guides, CR LF for all.
foreach(text "readme.txt:docs/guide.ja.txt:GUIDE" "readme_en.txt:docs/guide.en.txt:GUIDE"
             "LICENSE.txt:LICENSE:" "sample/tokyo.qOLT.txt:examples/tokyo.qOLT.txt:")
  string(REPLACE ":" ";" text "${text}")
  list(GET text 0 name)
  list(GET text 1 source)
  list(GET text 2 guide)
  if(NOT EXISTS ${root}/${name})
    continue()
  endif()
  read_bytes(${root}/${name} bytes)
  read_bytes(${SOURCE_DIR}/${source} source_bytes)
  if(guide)
    string(FIND "${bytes}" "${mark}" position)
    if(NOT position EQUAL 0)
      fail("${name} does not start with the UTF-8 byte order mark")
    else()
      string(SUBSTRING "${bytes}" 9 -1 bytes)
    endif()
    not_utf8("${bytes}" rest)
    if(NOT rest STREQUAL "")
      string(SUBSTRING "${rest}" 0 36 rest)
      string(STRIP "${rest}" rest)
      fail("${name} is not valid UTF-8: ${rest} (hex, up to 12 bytes) are no UTF-8 characters")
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
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${root}/sample/tokyo.wpt ${SOURCE_DIR}/examples/tokyo.wpt
                RESULT_VARIABLE differs)
if(differs)
  fail("sample/tokyo.wpt is not examples/tokyo.wpt")
endif()

# The user's first run: the .exe from the .zip in a copy of the sample
# folder, the prompt answered with "tokyo".
set(run ${WORK_DIR}/run)
file(MAKE_DIRECTORY ${run})
file(COPY_FILE ${root}/sample/tokyo.qOLT.txt ${run}/tokyo.qOLT.txt)
file(WRITE ${run}/answer.txt "tokyo\n")
execute_process(COMMAND ${WINE} ${root}/qolt2wpt.exe WORKING_DIRECTORY ${run} INPUT_FILE ${run}/answer.txt
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  fail("qolt2wpt.exe from the .zip exited with status ${status} on the sample:\n${errors}")
elseif(NOT EXISTS ${run}/tokyo.wpt)
  fail("qolt2wpt.exe from the .zip wrote no tokyo.wpt for the sample")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${run}/tokyo.wpt ${root}/sample/tokyo.wpt
                  RESULT_VARIABLE differs)
  if(differs)
    string(CONCAT text "qolt2wpt.exe from the .zip converts sample/tokyo.qOLT.txt into ${run}/tokyo.wpt, "
                       "which is not sample/tokyo.wpt")
    fail("${text}")
  endif()
endif()

finish_checks("${package}: entries, texts and the sample's conversion under Wine as expected")
