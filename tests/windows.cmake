# The test suite of the Windows build (cross-compiled with
# cmake/mingw-w64-x86_64.cmake): the unit tests built as .exe files and run
# under Wine, and the Linux-built end_to_end_test run against qolt2wpt.exe
# under Wine, so the .exe must give the Linux build's bytes exactly.
# Included by tests/CMakeLists.txt in place of its own list.

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The Windows tests run under Wine, and none was found: install the Debian packages "
                      "wine and wine64, or configure with -DQOLT2WPT_TESTS=OFF to build the .exe alone.")
endif()

# The Linux locale the Wine runs take their Windows locale from
# (QOLT2WPT_WINE_LOCALE, set by the toolchain file) must exist: Wine would
# quietly run in English instead.
find_program(QOLT2WPT_LOCALE locale REQUIRED)
execute_process(COMMAND ${QOLT2WPT_LOCALE} -a OUTPUT_VARIABLE qolt2wpt_locales)
# locale -a writes "ja_JP.utf8" for "ja_JP.UTF-8".
string(TOLOWER "${QOLT2WPT_WINE_LOCALE}" qolt2wpt_wine_locale)
string(REPLACE "utf-8" "utf8" qolt2wpt_wine_locale "${qolt2wpt_wine_locale}")
string(TOLOWER "${qolt2wpt_locales}" qolt2wpt_locales)
string(REPLACE "\n" ";" qolt2wpt_locales "${qolt2wpt_locales}")
if(NOT qolt2wpt_wine_locale IN_LIST qolt2wpt_locales)
  message(FATAL_ERROR "The Windows tests run under the Linux locale ${QOLT2WPT_WINE_LOCALE}, which is not "
                      "generated here (locale -a): install the Debian package locales, enable the locale in "
                      "/etc/locale.gen and run locale-gen, as .ci/run does.")
endif()

# Unit tests built for Windows.
set(qolt2wpt_windows_tests
  number_text_test
  fixed_format_test
  line_reader_test
  crlf_output_test
  point_list_test
  waypoint_file_test
  console_input_test
  conversion_test
  common_data_line_test
  wide_multiply_test
  no_allocation_test
  point_list_check_test
  line_as_written_test
  text_encoding_test
  check_messages_test
  platform_windows_test
  version_resource_test
)
# Tests that run in the Linux builds only: differential_test,
# coordinate_text_test, big_integer_test and double_layout_test take GMP's
# exact arithmetic as their reference, and Debian has no GMP built for
# Windows (the Windows build's own number rule and formatting are checked by
# the tables of number_text_test, whose exact ties are computed without GMP,
# and of fixed_format_test, and byte for byte by the end-to-end tests);
# end_to_end_test is a Linux program, which the Windows suite runs against
# the .exe (below); fault_injection_test is a Linux program too, and
# runs only the tool built next to it (it measures the tool's memory and
# kills it with signals, both Linux process matters); guide_examples_test,
# the guides' quoted inputs run through the tool built next to it, is a
# Linux program as well: the .exe reads and writes the same bytes, which
# end_to_end_test checks under Wine.
set(qolt2wpt_linux_only_tests
  differential_test
  coordinate_text_test
  big_integer_test
  double_layout_test
  end_to_end_test
  check_end_to_end_test
  fault_injection_test
  guide_examples_test
)
# A new test program must be placed in one list or the other, so none is
# left out of the Windows suite unnoticed.
file(GLOB qolt2wpt_test_sources RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
foreach(source IN LISTS qolt2wpt_test_sources)
  string(REGEX REPLACE "\\.cpp$" "" test ${source})
  if(NOT test IN_LIST qolt2wpt_windows_tests AND NOT test IN_LIST qolt2wpt_linux_only_tests)
    message(FATAL_ERROR "tests/${source} is in neither list of tests/windows.cmake: add ${test} to "
                        "qolt2wpt_windows_tests, or to qolt2wpt_linux_only_tests with the reason it cannot run on Windows.")
  endif()
endforeach()

# GoogleTest built for Windows from the sources of Debian's googletest
# package; the packaged libgtest is a Linux library.
set(QOLT2WPT_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built for the target")
if(NOT EXISTS ${QOLT2WPT_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${QOLT2WPT_GOOGLETEST_SOURCE_DIR}: install the Debian package googletest.")
endif()
set(BUILD_GMOCK OFF)
set(INSTALL_GTEST OFF)
add_subdirectory(${QOLT2WPT_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

include(GoogleTest)

# Wine's first start in a new prefix takes a while (it sets up a Windows
# directory tree and registry), and two first starts at once would race, so
# the build sets the prefix up once; every later start is quick. It waits for
# the Wine server to end, so the registry is on disk when the tests begin.
add_custom_command(
  OUTPUT ${QOLT2WPT_WINE_PREFIX}/system.reg
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
  COMMAND ${QOLT2WPT_ENV} WINEPREFIX=${QOLT2WPT_WINE_PREFIX} ${QOLT2WPT_WINESERVER} --wait
  COMMENT "Setting up the Wine prefix ${QOLT2WPT_WINE_PREFIX}"
  VERBATIM)
add_custom_target(wine-prefix ALL DEPENDS ${QOLT2WPT_WINE_PREFIX}/system.reg)

# Tests are listed when CTest starts, not at build time, so no Wine starts
# before the prefix is ready.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# One Wine server for the whole run, which every Windows test requires. A
# server started on demand quits a few seconds after its last program ends,
# and a program that connects just as it quits dies with "wine client error:
# recvmsg: Connection reset by peer", failing whichever test it was.
set(qolt2wpt_wine_server_command
    ${QOLT2WPT_ENV} ${QOLT2WPT_WINE_ENVIRONMENT}
    ${CMAKE_COMMAND} -DWINESERVER=${QOLT2WPT_WINESERVER} -DWINE=${QOLT2WPT_WINE})
set(qolt2wpt_wine_server_script ${PROJECT_SOURCE_DIR}/cmake/wine_server.cmake)
add_test(NAME WineServer.Start COMMAND ${qolt2wpt_wine_server_command} -DACTION=start -P ${qolt2wpt_wine_server_script})
add_test(NAME WineServer.Stop COMMAND ${qolt2wpt_wine_server_command} -DACTION=stop -P ${qolt2wpt_wine_server_script})
set_tests_properties(WineServer.Start PROPERTIES FIXTURES_SETUP WineServer)
set_tests_properties(WineServer.Stop PROPERTIES FIXTURES_CLEANUP WineServer)

foreach(test IN LISTS qolt2wpt_windows_tests)
  add_executable(${test} ${test}.cpp)
  target_link_libraries(${test} PRIVATE qolt2wpt::core qolt2wpt_test_support GTest::gtest GTest::gtest_main)
  qolt2wpt_set_test_options(${test})
  gtest_discover_tests(${test} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} DISCOVERY_TIMEOUT 120
                       PROPERTIES FIXTURES_REQUIRED WineServer
                                  ENVIRONMENT QOLT2WPT_WINDOWS_ANSI_CODE_PAGE=${QOLT2WPT_WINE_ANSI_CODE_PAGE})
endforeach()
# The built .exe's version resource and manifest, against the project's version.
target_link_libraries(version_resource_test PRIVATE version)
target_compile_definitions(version_resource_test PRIVATE
  QOLT2WPT_TOOL_PATH="$<TARGET_FILE:qolt2wpt>" QOLT2WPT_CHECK_PATH="$<TARGET_FILE:qolt2wpt-check>"
  QOLT2WPT_VERSION="${PROJECT_VERSION}"
  QOLT2WPT_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} QOLT2WPT_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  QOLT2WPT_VERSION_PATCH=${PROJECT_VERSION_PATCH})
add_dependencies(version_resource_test qolt2wpt qolt2wpt-check)

# On a console each message must show at once. Started from a pipe, as CTest
# starts it, a program under Wine gets no console; on a pseudo-terminal (made
# by script(1)) Wine gives it one.
find_program(QOLT2WPT_SCRIPT script REQUIRED)
string(JOIN " " qolt2wpt_console_test_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:platform_windows_test>
       --gtest_filter=PlatformWindows.ConsoleIsATerminal)
add_test(NAME PlatformWindows.ConsoleIsATerminalOnAPseudoTerminal
         COMMAND ${QOLT2WPT_SCRIPT} --quiet --return --command "${qolt2wpt_console_test_command}" /dev/null)
set_tests_properties(PlatformWindows.ConsoleIsATerminalOnAPseudoTerminal PROPERTIES
  ENVIRONMENT QOLT2WPT_CONSOLE_EXPECTED=1 FIXTURES_REQUIRED WineServer)

# In a console window of its own, the checker waits for Enter before it ends.
string(JOIN " " qolt2wpt_window_test_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:qolt2wpt-check>
       ${PROJECT_SOURCE_DIR}/examples/tokyo.qOLT.txt)
add_test(NAME CheckerWindow.WaitsForEnterInAConsoleOfItsOwn
         COMMAND ${CMAKE_COMMAND} -DSCRIPT=${QOLT2WPT_SCRIPT} "-DCOMMAND=${qolt2wpt_window_test_command}"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/checker_window_test.cmake)
set_tests_properties(CheckerWindow.WaitsForEnterInAConsoleOfItsOwn PROPERTIES FIXTURES_REQUIRED WineServer)

# end_to_end_test and check_end_to_end_test, built for Linux as a nested
# project (linux_end_to_end/): they spawn the programs with the commands in
# QOLT2WPT_TOOL_COMMAND and QOLT2WPT_CHECK_COMMAND, here Wine and the .exe
# files, and expect the very bytes they expect of the Linux build (the
# checker's report in the language and code page of the Windows).
# Configured when its cache is missing or the command below changes, and
# built with every build, which rebuilds what its sources changed. (Not with
# ExternalProject, which in CMake 3.25 takes a ':' in the build folder's
# path for a list separator.)
set(qolt2wpt_host_dir ${CMAKE_BINARY_DIR}/linux-end-to-end)
set(qolt2wpt_host_tests ${qolt2wpt_host_dir}/end_to_end_test ${qolt2wpt_host_dir}/check_end_to_end_test)
add_custom_command(
  OUTPUT ${qolt2wpt_host_dir}/CMakeCache.txt
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_SOURCE_DIR}/linux_end_to_end -B ${qolt2wpt_host_dir} -G ${CMAKE_GENERATOR}
          -DCMAKE_BUILD_TYPE=Debug -DQOLT2WPT_WERROR=${QOLT2WPT_WERROR} -DQOLT2WPT_TOOL_PATH=$<TARGET_FILE:qolt2wpt>
          -DQOLT2WPT_CHECK_PATH=$<TARGET_FILE:qolt2wpt-check> -DQOLT2WPT_VERSION=${PROJECT_VERSION}
  COMMENT "Configuring the end-to-end tests for Linux in ${qolt2wpt_host_dir}"
  VERBATIM)
add_custom_target(linux_end_to_end_test ALL
  COMMAND ${CMAKE_COMMAND} --build ${qolt2wpt_host_dir}
  DEPENDS ${qolt2wpt_host_dir}/CMakeCache.txt
  BYPRODUCTS ${qolt2wpt_host_tests}
  COMMENT "Building the end-to-end tests for Linux"
  VERBATIM)

# Each of their cases becomes a CTest test, listed when CTest starts.
string(JOIN " " qolt2wpt_tool_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:qolt2wpt>)
string(JOIN " " qolt2wpt_check_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:qolt2wpt-check>)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/wine_end_to_end_tests_include.cmake CONTENT
"set(ANSI_CODE_PAGE [==[${QOLT2WPT_WINE_ANSI_CODE_PAGE}]==])
set(FIXTURE WineServer)
include([==[${CMAKE_CURRENT_SOURCE_DIR}/wine_end_to_end_tests.cmake]==])
add_wine_host_tests([==[${qolt2wpt_host_dir}/end_to_end_test]==] QOLT2WPT_TOOL_COMMAND [==[${qolt2wpt_tool_command}]==])
add_wine_host_tests([==[${qolt2wpt_host_dir}/check_end_to_end_test]==] QOLT2WPT_CHECK_COMMAND
                    [==[${qolt2wpt_check_command}]==])
")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/wine_end_to_end_tests_include.cmake)

# The .zip made from this build, in a folder of its own (the package step of
# the "mingw" workflow comes after the tests): exactly the expected entries,
# the guides' byte order mark, UTF-8 and CR LF, CR LF in the licence and the
# sample, and the .exe from the .zip converting the sample under Wine into
# the shipped result.
add_test(NAME Package.ZipHoldsExactlyTheUsersFiles
         COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND} -DCPACK_CONFIG=${PROJECT_BINARY_DIR}/CPackConfig.cmake
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/package_zip_test -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DVERSION=${PROJECT_VERSION} "-DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/package_zip_test.cmake)
set_tests_properties(Package.ZipHoldsExactlyTheUsersFiles PROPERTIES FIXTURES_REQUIRED WineServer)
