if(KX_WINDOWS)
  add_executable(boxer ${CMAKE_CURRENT_LIST_DIR}/boxer.cpp)
  kx_test(tools_childrun WINDOWS_ONLY SOURCES ${CMAKE_CURRENT_LIST_DIR}/childrun_test.cpp LIBS kx_childrun)
  add_dependencies(tools_childrun boxer)
  # The runner gets the program's Windows path through the mapped d: drive.
  file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/tests/boxer.exe)
  set_property(TEST tools_childrun APPEND PROPERTY ENVIRONMENT "KX_BOXER=d:/${rel}")
endif()
