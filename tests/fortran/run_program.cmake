# Runs PROGRAM in the empty directory SCRATCH and compares its standard
# output, byte for byte, with the file EXPECTED and its exit status with
# STATUS.  Standard error is shown when they differ.  ENVIRONMENT, when
# given, is one NAME=VALUE setting for the program.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(launch ${PROGRAM})
if(ENVIRONMENT)
  set(launch ${CMAKE_COMMAND} -E env ${ENVIRONMENT} ${PROGRAM})
endif()
execute_process(COMMAND ${launch} WORKING_DIRECTORY ${SCRATCH} INPUT_FILE /dev/null
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected OR NOT status STREQUAL STATUS)
  file(WRITE ${SCRATCH}/actual.out "${output}")
  message(FATAL_ERROR "status ${status} (expected ${STATUS}); output in ${SCRATCH}/actual.out; "
                      "diff with ${EXPECTED}\nstandard error:\n${errors}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
