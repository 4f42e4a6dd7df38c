# Copies the text file INPUT to OUTPUT with the line ends LINE_ENDS (CRLF or
# LF) and, with BYTE_ORDER_MARK=ON, a UTF-8 byte order mark in front. The
# texts of the Windows .zip are made this way from the repository's LF
# sources: every Windows editor shows CR LF lines, and the mark makes
# Notepad read a UTF-8 file as UTF-8 on every Windows (without it, older
# Notepads take a Japanese text for Shift_JIS, the system's code page). The
# other bytes are copied as they are, whatever their encoding: the sample
# point list is Shift_JIS.
# Usage: cmake -DINPUT=... -DOUTPUT=... -DLINE_ENDS=CRLF|LF [-DBYTE_ORDER_MARK=ON] -P text_file.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/script_arguments.cmake)
require_script_arguments(INPUT OUTPUT LINE_ENDS)
if(NOT LINE_ENDS MATCHES "^(CRLF|LF)$")
  message(FATAL_ERROR "LINE_ENDS must be CRLF or LF, not '${LINE_ENDS}'")
endif()

string(ASCII 239 187 191 mark)  # EF BB BF, U+FEFF in UTF-8
file(READ ${INPUT} text)
# Whatever line ends and mark a checkout gave the source give way to the
# ones asked for (file(READ) itself drops the CR of each CR LF).
string(FIND "${text}" "${mark}" position)
if(position EQUAL 0)
  string(SUBSTRING "${text}" 3 -1 text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
if(LINE_ENDS STREQUAL "CRLF")
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
if(BYTE_ORDER_MARK)
  string(PREPEND text "${mark}")
endif()
file(WRITE ${OUTPUT} "${text}")
