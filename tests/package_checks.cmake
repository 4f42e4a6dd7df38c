# What the package tests share: a check records its failure with
# fail(TEXT) and the test goes on, so that one run names every fault;
# finish_checks(TEXT) then stops with all of them, or prints TEXT.
set(failures "")
function(fail text)
  set(failures "${failures}${text}\n" PARENT_SCOPE)
endfunction()

function(finish_checks success_text)
  if(NOT failures STREQUAL "")
    message(FATAL_ERROR "${failures}")
  endif()
  message("${success_text}")
endfunction()
