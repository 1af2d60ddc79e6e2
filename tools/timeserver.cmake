# The loopback TIME server for Horlog's tests: a host program, built in the
# host build; the Windows build's tests take it from the host tree.
if(NOT KX_WINDOWS)
  add_executable(timeserver ${CMAKE_CURRENT_SOURCE_DIR}/timeserver/timeserver.cpp)
  target_compile_options(timeserver PRIVATE ${KX_WARNINGS})
endif()
