# Writes the module-definition file of QELVMDD.DLL: the entries the public
# headers declare, undecorated.  Run as cmake -DHEADERS=dir -DOUTPUT=file -P.
include(${CMAKE_CURRENT_LIST_DIR}/public_entries.cmake)
zandor_public_entries(${HEADERS} entries)
set(text "LIBRARY QELVMDD.DLL\nEXPORTS\n")
foreach(name ${entries})
  string(APPEND text "    ${name}\n")
endforeach()
# Rewritten only when the list changes, so that the DLL is not relinked for nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} before)
endif()
if(NOT before STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
