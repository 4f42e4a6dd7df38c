# Renders the manual page the way groff and man(1) do, with every warning on,
# and fails on any message: a page that warns renders wrongly somewhere, and
# lintian rejects a package whose page warns under man(1).
# Usage: cmake -DGROFF=... -DMAN=... -DPAGE=man/qolt2wpt.1 -P check_manual_page.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
foreach(command "${GROFF};-man;-ww;-z;${PAGE}" "${MAN};--warnings;-l;${PAGE}")
  # man picks its output device from the locale: check the UTF-8 one, which
  # lintian uses, and plain ASCII.
  foreach(locale C.UTF-8 C)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} MANWIDTH=80 ${command}
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE messages)
    if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
      string(JOIN " " line ${command})
      string(APPEND failures "LC_ALL=${locale} ${line}: status ${status}\n${messages}\n")
    endif()
  endforeach()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The manual page does not render cleanly:\n${failures}")
endif()
