# 32-bit Windows (QELVMDD.DLL).
set(ZANDOR_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
