# Converts a copy of the sample point list in WORK_DIR, answering the tool's
# prompt with the sample's base name as a user would type it, then checks
# the waypoint file it wrote against the shipped one and says, in a line a
# person can read, what was written.
# Usage: cmake -DTOOL=... -DINPUT=examples/tokyo.qOLT.txt -DEXPECTED=examples/tokyo.wpt
#              -DWORK_DIR=... [-DSOURCE_DIR=...] [-DEMULATOR=...] -P run_example.cmake
# Paths under SOURCE_DIR are shown relative to it. EMULATOR, a command as a
# list, runs the tool where it cannot run by itself: Wine for the .exe
# (CMAKE_CROSSCOMPILING_EMULATOR of the Windows build). Stops with an error
# when the tool fails or writes other bytes than EXPECTED.
#
# The tool's dialogue is Shift_JIS on every platform, which a UTF-8
# terminal shows as mojibake: it is kept in WORK_DIR/dialogue.sjis.txt and
# shown converted by iconv from CP932 (Windows' Shift_JIS, which keeps "\"
# and "~" as they are, unlike iconv's SHIFT_JIS); where iconv cannot, only
# the file is named.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/script_arguments.cmake)
require_script_arguments(TOOL INPUT EXPECTED WORK_DIR)

# The tool runs in WORK_DIR: a path relative to here must still find it.
if(EXISTS ${TOOL})
  get_filename_component(TOOL ${TOOL} ABSOLUTE)
endif()

function(shown_path path out)
  set(shown ${path})
  if(DEFINED SOURCE_DIR)
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${path})
    if(NOT relative MATCHES "^\\.\\./")
      set(shown ${relative})
    endif()
  endif()
  set(${out} ${shown} PARENT_SCOPE)
endfunction()

get_filename_component(input_name ${INPUT} NAME)
string(REGEX REPLACE "\\.qOLT\\.txt$" "" base_name ${input_name})
set(output ${WORK_DIR}/${base_name}.wpt)
set(dialogue ${WORK_DIR}/dialogue.sjis.txt)
shown_path(${output} shown_output)
shown_path(${EXPECTED} shown_expected)
shown_path(${dialogue} shown_dialogue)

file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY_FILE ${INPUT} ${WORK_DIR}/${input_name})
file(REMOVE ${output})
file(WRITE ${WORK_DIR}/answer.txt "${base_name}\n")
execute_process(
  COMMAND ${EMULATOR} ${TOOL}
  WORKING_DIRECTORY ${WORK_DIR}
  INPUT_FILE ${WORK_DIR}/answer.txt
  OUTPUT_FILE ${dialogue}
  RESULT_VARIABLE status)

# The dialogue as a terminal would have shown it: the banner, then the
# prompt with the typed name after it.
find_program(ICONV iconv)
file(SIZE ${dialogue} dialogue_size)
if(ICONV AND dialogue_size GREATER 0)
  execute_process(COMMAND ${ICONV} -f CP932 -t UTF-8 ${dialogue} RESULT_VARIABLE iconv_status
                  OUTPUT_VARIABLE text ERROR_QUIET)
endif()
if(dialogue_size EQUAL 0)
  # Nothing to show: the tool did not start, or wrote nothing.
elseif(ICONV AND iconv_status EQUAL 0)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" "\n  " text "  ${text}")
  message("The tool's dialogue (Shift_JIS, shown in UTF-8), answered with \"${base_name}\":\n${text}${base_name}")
else()
  message("The tool's dialogue, in Shift_JIS, is in ${shown_dialogue} (iconv -f CP932 -t UTF-8 shows it).")
endif()

if(NOT status EQUAL 0)
  message(FATAL_ERROR "qolt2wpt exited with status ${status}")
endif()
if(NOT EXISTS ${output})
  message(FATAL_ERROR "qolt2wpt exited with status 0 but wrote no ${shown_output}")
endif()
file(READ ${output} records)
string(REGEX MATCHALL "\nW " records "\n${records}")
list(LENGTH records count)
file(SHA256 ${output} written)
file(SHA256 ${EXPECTED} shipped)
if(NOT written STREQUAL shipped)
  message(FATAL_ERROR "Wrote ${shown_output}: ${count} waypoint records (W lines), but not the same bytes as "
                      "${shown_expected}: compare the two files")
endif()
message("Wrote ${shown_output}: ${count} waypoint records (W lines), the same bytes as ${shown_expected}")
