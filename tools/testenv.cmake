# Test tools that run on Windows: the child runner and its command.
if(KX_WINDOWS)
  add_library(kx_childrun STATIC ${CMAKE_CURRENT_SOURCE_DIR}/testenv/childrun_win.cpp)
  target_include_directories(kx_childrun PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/testenv)
  target_compile_options(kx_childrun PRIVATE ${KX_WARNINGS})
  add_executable(runbox ${CMAKE_CURRENT_SOURCE_DIR}/testenv/runbox.cpp)
  target_link_libraries(runbox PRIVATE kx_childrun)
endif()
