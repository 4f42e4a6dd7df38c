# Writes the package's copyright file in Debian's machine-readable format
# from LICENSE, so the licence text has one source.
# Usage: cmake -DLICENSE=LICENSE -DOUTPUT=copyright -P debian_copyright.cmake
#
# LICENSE is the MIT licence: a title line, the copyright line, then the
# licence text. The MIT text is the one Debian names "Expat".
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/script_arguments.cmake)
require_script_arguments(LICENSE OUTPUT)

file(READ ${LICENSE} licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "${LICENSE} does not start with \"MIT License\" and a \"Copyright (c) ...\" line")
endif()
set(holder "${CMAKE_MATCH_1}")
set(text "${CMAKE_MATCH_2}")
# The licence text as a field's continuation lines: each line indented by one
# space, an empty line written " .".
string(REGEX REPLACE "\n+$" "" text "${text}")
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")

file(WRITE ${OUTPUT} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: qolt2wpt

Files: *
Copyright: ${holder}
License: Expat
Comment: The MIT licence.

License: Expat
 ${text}
")
