# Runs one golden case: wendle in the case folder with its arguments and typed
# input, standard output compared exactly with `expected`. A case with a file
# `compile` runs wendc instead; that file names the files wendc writes, whose
# contents follow the standard output (and which are removed afterwards).
set(args "")
if(EXISTS ${CASE}/args)
  file(READ ${CASE}/args args)
  string(STRIP "${args}" args)
  separate_arguments(args UNIX_COMMAND "${args}")
endif()
# Relative to the case folder, so the expected output does not depend on where
# the repository lies.
file(RELATIVE_PATH prelude ${CASE} ${REPO}/prelude/standard.prelude)
if(EXISTS ${CASE}/prelude)
  set(prelude prelude)
endif()
set(program ${WENDLE})
set(outputs "")
if(EXISTS ${CASE}/compile)
  set(program ${WENDC})
  file(STRINGS ${CASE}/compile outputs)
endif()
# An optional `env` file holds NAME=value lines that are set after the defaults
# below, so a case can choose its own editor commands.
set(environment WENDLE=${prelude} EDITOR=true EDITLINE= SOURCE_DATE_EPOCH=0)
if(EXISTS ${CASE}/env)
  file(STRINGS ${CASE}/env lines)
  list(APPEND environment ${lines})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment} ${program} ${args}
  WORKING_DIRECTORY ${CASE}
  INPUT_FILE ${CASE}/input
  OUTPUT_VARIABLE actual
  RESULT_VARIABLE status
  TIMEOUT 100)
string(APPEND actual "[exit ${status}]\n")
foreach(written ${outputs})
  if(EXISTS ${CASE}/${written})
    file(READ ${CASE}/${written} contents)
    string(APPEND actual "--- ${written}\n${contents}")
    file(REMOVE ${CASE}/${written})
  endif()
endforeach()
if("$ENV{UPDATE_GOLDEN}" STREQUAL "1")
  file(WRITE ${CASE}/expected "${actual}")
  return()
endif()
if(NOT EXISTS ${CASE}/expected)
  message(FATAL_ERROR "no expected output in ${CASE}")
endif()
file(READ ${CASE}/expected expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${CASE}/actual.tmp "${actual}")
  execute_process(COMMAND diff -u ${CASE}/expected ${CASE}/actual.tmp)
  file(REMOVE ${CASE}/actual.tmp)
  message(FATAL_ERROR "output differs from ${CASE}/expected")
endif()
