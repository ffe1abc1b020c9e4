# Runs the demonstration built for Linux (LINUX_PROGRAM) and for Windows
# (WINDOWS_PROGRAM, through EMULATOR) each in an empty directory of its own
# under WORK, and fails unless the files they leave, their console output and
# their exit statuses are the same, byte for byte.
if(NOT EXISTS ${LINUX_PROGRAM})
  message(FATAL_ERROR "${LINUX_PROGRAM} is missing: build that flavour first")
endif()
foreach(side linux windows)
  file(REMOVE_RECURSE ${WORK}/${side})
  file(MAKE_DIRECTORY ${WORK}/${side})
endforeach()
execute_process(COMMAND ${LINUX_PROGRAM} WORKING_DIRECTORY ${WORK}/linux
  OUTPUT_VARIABLE linux_output ERROR_VARIABLE linux_error RESULT_VARIABLE linux_status)
execute_process(COMMAND ${EMULATOR} ${WINDOWS_PROGRAM} WORKING_DIRECTORY ${WORK}/windows
  OUTPUT_VARIABLE windows_output ERROR_VARIABLE windows_error RESULT_VARIABLE windows_status)
foreach(part output error status)
  if(NOT "${linux_${part}}" STREQUAL "${windows_${part}}")
    message(FATAL_ERROR "the ${part} differs:\nLinux:\n${linux_${part}}\nWindows:\n${windows_${part}}")
  endif()
endforeach()
file(GLOB linux_files RELATIVE ${WORK}/linux ${WORK}/linux/*)
file(GLOB windows_files RELATIVE ${WORK}/windows ${WORK}/windows/*)
if(NOT linux_files STREQUAL windows_files)
  message(FATAL_ERROR "the files differ: Linux ${linux_files}, Windows ${windows_files}")
endif()
foreach(name ${linux_files})
  file(READ ${WORK}/linux/${name} linux_bytes HEX)
  file(READ ${WORK}/windows/${name} windows_bytes HEX)
  if(NOT linux_bytes STREQUAL windows_bytes)
    message(FATAL_ERROR "${name} differs")
  endif()
endforeach()
message(STATUS "same files (${linux_files}), console output and exit status ${linux_status}")
