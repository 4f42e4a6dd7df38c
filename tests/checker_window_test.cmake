# The checker in a console window of its own, as Windows gives it one for a
# double-click or for lists dropped on the .exe: it must ask for Enter and
# wait for it before the window closes, so that the report can be read.
# script(1) gives the .exe a pseudo-terminal, which Wine makes a console for
# the checker alone; Enter is typed every second until the checker has read
# one and ended (one typed before it waits would be lost).
# Usage: cmake -DSCRIPT=... -DCOMMAND="wine ... qolt2wpt-check.exe LIST" -P checker_window_test.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/script_arguments.cmake)
require_script_arguments(SCRIPT COMMAND)

execute_process(
  COMMAND sh -c "while sleep 1; do printf '\\r'; done | \"$0\" --quiet --return --command \"$1\" /dev/null"
          ${SCRIPT} ${COMMAND}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  TIMEOUT 120)
# "Press Enter to close this window." or "Enter キーを押すと、…": the word
# Enter is in both languages.
if(NOT status EQUAL 0 OR NOT output MATCHES "Enter")
  message(FATAL_ERROR "The checker in a console of its own did not ask for Enter and end (status ${status}):\n"
                      "${output}")
endif()
message("The checker asked for Enter, read it and ended with status 0")
