# Run by CPack once it has made a .deb (CPACK_POST_BUILD_SCRIPTS, with the
# package in CPACK_PACKAGE_FILES): gives each member of the .deb the mode
# 100644 (rw-r--r--) in its header, as dpkg-deb does.
#
# A .deb is an ar archive: "!<arch>\n", then per member (debian-binary,
# control.tar.gz, data.tar.gz) a 60-byte header of text fields (name 16
# bytes, date 12, owner 6, group 6, mode 8, size 10, then "`\n"), the
# member's bytes, and "\n" after a member of odd size. CPack fills each
# header's mode from the file it wrote, that is from the builder's umask
# (100664 under umask 002), so the same sources would give other bytes. The
# archive is written again with the mode alone changed: the member files
# come from unpacking it, the headers from its own, and `cmake -E cat` joins
# them, as CMake cannot write arbitrary bytes itself.
cmake_minimum_required(VERSION 3.25)

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(READ ${package} magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is no ar archive: it does not start with \"!<arch>\"")
  endif()
  set(members ${package}.members)
  file(REMOVE_RECURSE ${members})
  file(MAKE_DIRECTORY ${members})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package} WORKING_DIRECTORY ${members}
                  COMMAND_ERROR_IS_FATAL ANY)

  # The pieces to join: text files with what lies between the members (the
  # global header, each member's header, the padding), and the members.
  file(SIZE ${package} size)
  set(offset 8)
  set(text "!<arch>\n")
  set(pieces "")
  set(count 0)
  while(offset LESS size)
    file(READ ${package} header OFFSET ${offset} LIMIT 60)
    if(NOT header MATCHES "^([^/ ][^/ ]*) *[0-9 ]+`\n$")
      message(FATAL_ERROR "${package}: the member header at byte ${offset} is not an ar header of a plain name")
    endif()
    set(name ${CMAKE_MATCH_1})
    string(SUBSTRING "${header}" 48 10 length)
    string(STRIP "${length}" length)
    string(SUBSTRING "${header}" 0 40 fields_before_mode)
    string(SUBSTRING "${header}" 48 12 fields_after_mode)
    string(APPEND text "${fields_before_mode}100644  ${fields_after_mode}")
    math(EXPR count "${count} + 1")
    file(WRITE ${members}/between-${count} "${text}")
    list(APPEND pieces ${members}/between-${count} ${members}/${name})
    math(EXPR offset "${offset} + 60 + ${length} + ${length} % 2")
    set(text "")
    if(length MATCHES "[13579]$")
      set(text "\n")
    endif()
  endwhile()
  if(NOT text STREQUAL "")
    file(WRITE ${members}/end "${text}")
    list(APPEND pieces ${members}/end)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${pieces} OUTPUT_FILE ${package}.rewritten COMMAND_ERROR_IS_FATAL ANY)
  file(SIZE ${package}.rewritten rewritten_size)
  if(NOT rewritten_size EQUAL size)
    message(FATAL_ERROR "${package} written again has ${rewritten_size} bytes, not ${size}")
  endif()
  file(RENAME ${package}.rewritten ${package})
  file(REMOVE_RECURSE ${members})
endforeach()
