# Compares the names that the library (LIB: libqelvmdd.so or QELVMDD.DLL)
# exports with the entry points that the public headers declare (every
# declaration carries QELVMDD_API), and with the names that another build of
# the library exports (OTHER, when given: the DLL beside the shared library).
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/public_entries.cmake)
zandor_library_exports(${LIB} exported)
zandor_public_entries(${HEADERS} declared)
zandor_require_same_names(exported "exported" declared "declared")
if(OTHER)
  if(NOT EXISTS ${OTHER})
    message(FATAL_ERROR "${OTHER} is missing: build that flavour first")
  endif()
  zandor_library_exports(${OTHER} other)
  zandor_require_same_names(exported "${LIB}" other "${OTHER}")
endif()
list(LENGTH exported count)
message(STATUS "${count} exported entry points, all declared")
