# Every I/O, STOP and program-end entry of Flang's run-time that compiled
# code can call is defined by the front: a missing one would pull Flang's own
# I/O engine into a program behind the front's back.  The entries are the
# extern "C" functions of the run-time's members that hold the I/O interface
# and the STOP statements, listed from the installed archive itself.
execute_process(COMMAND nm -A --defined-only ${RUNTIME} OUTPUT_VARIABLE runtime_out RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${RUNTIME}")
endif()
string(REGEX MATCHALL ":(io-api|io-api-minimal|namelist|stop)\\.cpp\\.o:[0-9a-f]+ T _FortranA[A-Za-z0-9_]+"
       entries "${runtime_out}")
set(needed "")
foreach(entry ${entries})
  string(REGEX REPLACE ".* T " "" name "${entry}")
  list(APPEND needed ${name})
endforeach()
list(REMOVE_DUPLICATES needed)
list(LENGTH needed needed_count)
if(needed_count LESS 90)
  message(FATAL_ERROR "only ${needed_count} entries found in ${RUNTIME}: the listing is broken")
endif()

execute_process(COMMAND nm --defined-only ${FRONT} OUTPUT_VARIABLE front_out RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${FRONT}")
endif()
set(missing "")
foreach(name ${needed})
  if(NOT front_out MATCHES " T ${name}\n")
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the front does not define: ${missing}")
endif()
message(STATUS "the front defines all ${needed_count} entries")
