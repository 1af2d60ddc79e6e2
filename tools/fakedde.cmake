# fakedde: a fake Program Manager DDE server for the installer's tests.
if(KX_WINDOWS)
  add_executable(fakedde WIN32 ${CMAKE_CURRENT_LIST_DIR}/fakedde/fakedde.cpp)
  target_compile_options(fakedde PRIVATE ${KX_WARNINGS})
  target_link_options(fakedde PRIVATE -mwindows)
  target_link_libraries(fakedde PRIVATE user32)
endif()
