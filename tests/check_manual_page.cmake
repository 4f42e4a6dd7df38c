# Renders a manual page the way groff and man(1) do, with every warning on,
# and fails on any message: a page that warns renders wrongly somewhere, and
# lintian rejects a package whose page warns under man(1). The page is
# checked at its source, and compressed as the .deb installs it
# (INSTALLED_PAGE, made by the build), as man finds it there: a tree under
# WORK_DIR stands in for /usr/share/man.
#
# The English page:
#   cmake -DGROFF=... -DMAN=... -DPAGE=man/qolt2wpt.1 -DINSTALLED_PAGE=.../qolt2wpt.1.gz
#         -DWORK_DIR=... -P check_manual_page.cmake
# A translated page, here the Japanese one:
#   cmake -DGROFF=... -DMAN=... -DPAGE=man/ja/qolt2wpt.1 -DINSTALLED_PAGE=.../ja/qolt2wpt.1.gz
#         -DWORK_DIR=... -DMAN_LANGUAGE=ja -DMAN_LOCALE=ja_JP.UTF-8 -P check_manual_page.cmake
# The English page is checked in UTF-8 and in ASCII, as man picks its output
# device from the locale (UTF-8 is lintian's). A translated page is checked in
# UTF-8 only, as no ASCII device has its characters: under C.UTF-8 and under
# its own language's locale. Where that locale is not generated, the checks
# run under C.UTF-8 alone and the script says SKIPPED, so that the test
# reports itself skipped instead of passing with half its checks.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/script_arguments.cmake)
require_script_arguments(GROFF MAN PAGE INSTALLED_PAGE WORK_DIR)
if(DEFINED MAN_LANGUAGE)
  require_script_arguments(MAN_LOCALE)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/script_checks.cmake)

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
  set(language_option -L ${MAN_LANGUAGE})
  set(language_dir ${MAN_LANGUAGE})
  # groff reads the page's coding line through preconv (-k); the default
  # PostScript device has no fonts for the translation's characters.
  set(groff_options -k -Tutf8)
else()
  set(locales C.UTF-8 C)
  set(language_option "")
  set(language_dir "")
  set(groff_options "")
endif()

# The installed tree: man/[LANGUAGE/]manSECTION/NAME.SECTION.gz.
cmake_path(GET PAGE FILENAME page_file)
cmake_path(GET PAGE STEM LAST_ONLY page_name)
cmake_path(GET PAGE EXTENSION LAST_ONLY section)
string(SUBSTRING ${section} 1 -1 section)
set(tree ${WORK_DIR}/man)
cmake_path(APPEND tree ${language_dir} man${section} OUTPUT_VARIABLE installed_dir)
file(REMOVE_RECURSE ${tree})
file(MAKE_DIRECTORY ${installed_dir})
file(COPY_FILE ${INSTALLED_PAGE} ${installed_dir}/${page_file}.gz)

# Runs the command ARGN under each locale, and records a failure for any
# status but 0 and for any message. It runs in WORK_DIR, with the tree's
# path relative to it: MANPATH is a list separated by colons, which a build
# folder's path may hold.
function(check_renders)
  string(JOIN " " shown ${ARGN})
  foreach(locale IN LISTS locales)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} MANWIDTH=80 MANPATH=man ${ARGN}
                    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE messages)
    if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
      fail("LC_ALL=${locale} ${shown}: status ${status}\n${messages}")
    endif()
  endforeach()
endfunction()

check_renders(${GROFF} ${groff_options} -man -ww -z ${PAGE})
check_renders(${MAN} --warnings -l ${PAGE})
check_renders(${MAN} --warnings ${language_option} ${page_name})

if(missing_locale)
  set(result "SKIPPED: the locale ${MAN_LOCALE} is not generated on this machine, so ${PAGE} was checked under "
             "C.UTF-8 alone. Generate it (uncomment it in /etc/locale.gen and run locale-gen) for the whole check.")
else()
  string(JOIN ", " result ${locales})
  set(result "${PAGE} renders without a warning under ${result}")
endif()
finish_checks("${result}")
