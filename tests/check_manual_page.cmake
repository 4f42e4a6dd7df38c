# Renders a manual page the way groff and man(1) do, with every warning on,
# and fails on any message: a page that warns renders wrongly somewhere, and
# lintian rejects a package whose page warns under man(1).
#
# The English page:
#   cmake -DGROFF=... -DMAN=... -DPAGE=man/qolt2wpt.1 -P check_manual_page.cmake
# A translated page, here the Japanese one:
#   cmake -DGROFF=... -DMAN=... -DPAGE=man/ja/qolt2wpt.1 -DMAN_LANGUAGE=ja
#         -DMAN_LOCALE=ja_JP.UTF-8 -DWORK_DIR=... -P check_manual_page.cmake
# A translated page is checked in UTF-8 only, as no ASCII device has its
# characters: under C.UTF-8 (lintian's locale), under its own language's
# locale, and as `man -L LANGUAGE` finds it once installed (a tree under
# WORK_DIR stands in for /usr/share/man). Where that locale is not generated,
# the checks run under C.UTF-8 alone and the script says SKIPPED, so that the
# test reports itself skipped instead of passing with half its checks.
cmake_minimum_required(VERSION 3.25)

if(DEFINED MAN_LANGUAGE)
  set(locales C.UTF-8)
  # A locale that is not generated makes `locale` complain and fall back to
  # ASCII.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${MAN_LOCALE} locale charmap
                  RESULT_VARIABLE status OUTPUT_VARIABLE charmap ERROR_VARIABLE complaints
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0 AND charmap STREQUAL "UTF-8" AND complaints STREQUAL "")
    list(APPEND locales ${MAN_LOCALE})
  else()
    set(missing_locale TRUE)
  endif()

  get_filename_component(page_name ${PAGE} NAME_WE)
  set(tree ${WORK_DIR}/man)
  file(REMOVE_RECURSE ${tree})
  # Compressed, as the package installs it.
  file(MAKE_DIRECTORY ${tree}/${MAN_LANGUAGE}/man1)
  get_filename_component(page_file ${PAGE} NAME)
  file(ARCHIVE_CREATE OUTPUT ${tree}/${MAN_LANGUAGE}/man1/${page_file}.gz PATHS ${PAGE} FORMAT raw COMPRESSION GZip)
  # groff reads the page's coding line through preconv (-k); the default
  # PostScript device has no fonts for the translation's characters.
  set(commands "${GROFF}|-k|-Tutf8|-man|-ww|-z|${PAGE}" "${MAN}|--warnings|-l|${PAGE}"
               "${MAN}|--warnings|-L|${MAN_LANGUAGE}|${page_name}")
  set(environment MANPATH=${tree})
else()
  # man picks its output device from the locale: the UTF-8 one, which
  # lintian uses, and plain ASCII.
  set(locales C.UTF-8 C)
  set(commands "${GROFF}|-man|-ww|-z|${PAGE}" "${MAN}|--warnings|-l|${PAGE}")
  set(environment "")
endif()

# Each command is one list item, its arguments separated by "|".
set(failures "")
foreach(item IN LISTS commands)
  string(REPLACE "|" ";" command "${item}")
  string(REPLACE "|" " " line "${item}")
  foreach(locale IN LISTS locales)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} MANWIDTH=80 ${environment} ${command}
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE messages)
    if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
      string(APPEND failures "LC_ALL=${locale} ${line}: status ${status}\n${messages}\n")
    endif()
  endforeach()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The manual page does not render cleanly:\n${failures}")
endif()
if(missing_locale)
  message("SKIPPED: the locale ${MAN_LOCALE} is not generated on this machine, so ${PAGE} "
          "was checked under C.UTF-8 alone. Generate it (uncomment it in /etc/locale.gen "
          "and run locale-gen) for the whole check.")
endif()
