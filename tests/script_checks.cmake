# What the tests run as cmake -P scripts share: a check records its failure
# with fail(TEXT), from any function, and the test goes on, so that one run
# names every fault; finish_checks(TEXT) then stops with all of them, or
# prints TEXT.
function(fail text)
  set_property(GLOBAL APPEND_STRING PROPERTY qolt2wpt_check_failures "${text}\n")
endfunction()

function(finish_checks success_text)
  get_property(failures GLOBAL PROPERTY qolt2wpt_check_failures)
  if(DEFINED failures)
    message(FATAL_ERROR "${failures}")
  endif()
  message("${success_text}")
endfunction()
