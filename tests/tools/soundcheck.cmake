# The sound checker's recording measures (host build, where the checker is).
if(NOT KX_WINDOWS)
  kx_test(tools_soundcheck SOURCES ${CMAKE_CURRENT_LIST_DIR}/soundcheck_test.cpp LIBS soundanalysis)
endif()
