# The compiler warnings of the project's C++ code, in one place for the main
# project and for the nested Linux build of end_to_end_test
# (tests/linux_end_to_end/), which includes this file too.
#
# Shadowed names and silent narrowing or sign changes are warnings: where a
# conversion is meant, the code says so. With QOLT2WPT_WERROR (on in CI) they
# are errors. The options are for C++ sources alone: the Windows build
# compiles a resource script too, with windres, which knows none of them.
set(QOLT2WPT_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)

# qolt2wpt_set_warnings(TARGET [TEST])
# TEST: the target is a test, a fuzz target or a benchmark, which build their
# messages and inputs with std::string: GCC 12 at -O2 wrongly warns
# (-Wrestrict, its bug 105329) on "text" + a temporary std::string.
function(qolt2wpt_set_warnings target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "TEST" "" "")
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${QOLT2WPT_WARNINGS}>")
  if(arg_TEST AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
  endif()
  if(QOLT2WPT_WERROR)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
  endif()
endfunction()
