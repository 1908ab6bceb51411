# Runs one process-level case RUNS times: long evaluations and long dialogues
# that must run in constant space, and the same in every run. Each run starts a
# fresh process, so the system places its stack and heap anew each time (with
# address randomisation, which is on unless the system turns it off); the
# collector's roots do not depend on that, so every run must give the output
# that `expected` records: its size and SHA-256 digest, then every statistics
# line, collections included.
#
# The case folder holds `input` (the typed lines), optionally `args`, the
# scripts it loads and `generate` (appends a generated text of about 2 MB to
# the input, which a program reads as its standard input; the output must then
# hold that text in capitals), and `writes` (files the program writes, whose
# size and digest follow the output's in `expected`). UPDATE_GOLDEN=1 rewrites
# `expected`.
include(${CMAKE_CURRENT_LIST_DIR}/../expected.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${CASE}/ DESTINATION ${WORK})
file(REMOVE ${WORK}/expected)
file(COPY ${REPO}/prelude/standard.prelude DESTINATION ${WORK})

set(args "")
if(EXISTS ${CASE}/args)
  file(READ ${CASE}/args args)
  string(STRIP "${args}" args)
  separate_arguments(args UNIX_COMMAND "${args}")
endif()

# Short lines of mixed case, digits and punctuation, doubled and cut at 2 MB.
set(input ${CASE}/input)
if(EXISTS ${CASE}/generate)
  set(block "")
  foreach(i RANGE 1 40)
    math(EXPR width "(${i} * 7) % 37")
    string(SUBSTRING "The quick brown Fox, 42 jumps over the lazy dog; 0123456789 !?" 0 ${width} line)
    string(APPEND block "${i}: ${line}\n")
  endforeach()
  string(LENGTH "${block}" size)
  while(size LESS 2097152)
    string(APPEND block "${block}")
    math(EXPR size "${size} * 2")
  endwhile()
  string(SUBSTRING "${block}" 0 2097152 block)
  string(APPEND block "\n")
  file(READ ${CASE}/input typed)
  file(WRITE ${WORK}/stdin "${typed}${block}")
  set(input ${WORK}/stdin)
  string(TOUPPER "${block}" capitals)
  set(checkCapitals TRUE)
endif()

set(writes "")
if(EXISTS ${CASE}/writes)
  file(STRINGS ${CASE}/writes writes)
endif()

function(describe file out)
  file(SIZE ${file} size)
  file(SHA256 ${file} digest)
  set(${out} "${size} bytes, sha256 ${digest}" PARENT_SCOPE)
endfunction()

foreach(run RANGE 1 ${RUNS})
  foreach(written ${writes})
    file(REMOVE ${WORK}/${written})
  endforeach()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env WENDLE=standard.prelude ${WENDLE} ${args}
    WORKING_DIRECTORY ${WORK}
    INPUT_FILE ${input}
    OUTPUT_FILE ${WORK}/output
    RESULT_VARIABLE status
    TIMEOUT 200)
  describe(${WORK}/output described)
  set(actual "output: ${described}\n")
  foreach(written ${writes})
    if(EXISTS ${WORK}/${written})
      describe(${WORK}/${written} described)
      string(APPEND actual "${written}: ${described}\n")
    else()
      string(APPEND actual "${written}: not written\n")
    endif()
  endforeach()
  file(STRINGS ${WORK}/output statistics REGEX "^\\([0-9]+ reductions?, [0-9]+ cells?.*\\)$")
  foreach(line ${statistics})
    string(APPEND actual "${line}\n")
  endforeach()
  string(APPEND actual "[exit ${status}]\n")

  if(checkCapitals)
    file(READ ${WORK}/output output)
    string(FIND "${output}" "${capitals}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "run ${run}: the output does not hold the input in capitals (see ${WORK}/output)")
    endif()
  endif()
  check_expected(${CASE} ${WORK} "${actual}" "run ${run}" " (its output is in ${WORK}/output)")
  if(UPDATING_EXPECTED)
    break()
  endif()
endforeach()
