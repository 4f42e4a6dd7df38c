# Compresses INPUT into OUTPUT as Debian packages want it: gzip -9n, best
# compression and neither the file name nor a time stamp inside, so the same
# input always gives the same bytes.
# Usage: cmake -DGZIP=/usr/bin/gzip -DINPUT=... -DOUTPUT=... -P gzip_file.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/script_arguments.cmake)
require_script_arguments(GZIP INPUT OUTPUT)

get_filename_component(directory ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${directory})
execute_process(COMMAND ${GZIP} -9n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${GZIP} -9n -c ${INPUT} exited with status ${status}")
endif()
