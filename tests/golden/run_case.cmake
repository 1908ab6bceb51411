# Runs one golden case: the case folder CASE is copied to WORK in the build tree,
# and wendle runs there with the case's arguments and typed input; its standard
# output is compared exactly with `expected`. A case with a file `compile` runs
# wendc instead; that file names the files wendc writes, whose contents follow
# the standard output. Nothing is written into the source tree, except
# `expected` itself when UPDATE_GOLDEN=1 is set in the environment.
#
# The run folder also holds the bundled prelude as standard.prelude (unless the
# case brings its own `prelude`) and, for a case with a file `examples`, the
# repository's examples/ folder, so that the output names the same files
# wherever the repository lies.
#
# A phase name that the progress display prints and erases again is taken out
# of the output, so that the cases do not depend on the progress display; a case
# with a file `show-progress` keeps it.
include(${CMAKE_CURRENT_LIST_DIR}/../expected.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${CASE}/ DESTINATION ${WORK})
file(REMOVE ${WORK}/expected)
# A link in the case folder (to a prelude of the repository, say) is replaced by
# a copy of the file it names, since its relative target means nothing here.
file(GLOB_RECURSE links LIST_DIRECTORIES false RELATIVE ${CASE} ${CASE}/*)
foreach(link ${links})
  if(IS_SYMLINK ${CASE}/${link})
    file(REAL_PATH ${CASE}/${link} target)
    file(REMOVE ${WORK}/${link})
    file(COPY_FILE ${target} ${WORK}/${link})
  endif()
endforeach()

set(args "")
if(EXISTS ${CASE}/args)
  file(READ ${CASE}/args args)
  string(STRIP "${args}" args)
  separate_arguments(args UNIX_COMMAND "${args}")
endif()
if(EXISTS ${CASE}/prelude)
  set(prelude prelude)
else()
  file(COPY ${REPO}/prelude/standard.prelude DESTINATION ${WORK})
  set(prelude standard.prelude)
endif()
if(EXISTS ${CASE}/examples)
  file(REMOVE ${WORK}/examples)
  file(COPY ${REPO}/examples DESTINATION ${WORK})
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
  WORKING_DIRECTORY ${WORK}
  INPUT_FILE ${CASE}/input
  OUTPUT_VARIABLE actual
  RESULT_VARIABLE status
  TIMEOUT 100)

# Each run of erasures ("\b \b") takes away as many characters before it, as
# the terminal shows it.
if(NOT EXISTS ${CASE}/show-progress)
  string(ASCII 8 backspace)
  set(erase "${backspace} ${backspace}")
  string(FIND "${actual}" "${erase}" at)
  while(NOT at EQUAL -1)
    string(SUBSTRING "${actual}" ${at} -1 rest)
    string(REGEX MATCH "^(${erase})+" run "${rest}")
    string(LENGTH "${run}" runLength)
    math(EXPR start "${at} - ${runLength} / 3")
    if(start LESS 0)
      set(start 0)
    endif()
    string(SUBSTRING "${actual}" 0 ${start} head)
    string(SUBSTRING "${rest}" ${runLength} -1 tail)
    set(actual "${head}${tail}")
    string(FIND "${actual}" "${erase}" at)
  endwhile()
endif()

string(APPEND actual "[exit ${status}]\n")
foreach(written ${outputs})
  if(EXISTS ${WORK}/${written})
    file(READ ${WORK}/${written} contents)
    string(APPEND actual "--- ${written}\n${contents}")
  endif()
endforeach()
check_expected(${CASE} ${WORK} "${actual}" "output")
