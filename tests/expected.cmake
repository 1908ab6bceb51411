# The comparison of a case's transcript with the `expected` file of its folder,
# shared by the test runners. With UPDATE_GOLDEN=1 the transcript becomes the
# expected file instead.
set(UPDATING_EXPECTED FALSE)
if("$ENV{UPDATE_GOLDEN}" STREQUAL "1")
  set(UPDATING_EXPECTED TRUE)
endif()

# what names the transcript in the failure message; a further argument is
# added to that message.
function(check_expected case_dir work actual what)
  if(UPDATING_EXPECTED)
    file(WRITE ${case_dir}/expected "${actual}")
    return()
  endif()
  if(NOT EXISTS ${case_dir}/expected)
    message(FATAL_ERROR "no expected output in ${case_dir}")
  endif()
  file(READ ${case_dir}/expected expected)
  if(NOT actual STREQUAL expected)
    file(WRITE ${work}/actual.tmp "${actual}")
    execute_process(COMMAND diff -u ${case_dir}/expected ${work}/actual.tmp)
    message(FATAL_ERROR "${what} differs from ${case_dir}/expected${ARGN}")
  endif()
endfunction()
