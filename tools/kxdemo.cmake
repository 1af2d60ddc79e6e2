# The graphics demonstration program (Windows): world, picture, palette, fades.
if(KX_WINDOWS)
  add_executable(kxdemo WIN32 ${CMAKE_CURRENT_LIST_DIR}/kxdemo/kxdemo.cpp)
  target_compile_options(kxdemo PRIVATE ${KX_WARNINGS})
  target_link_libraries(kxdemo PRIVATE korvex)
endif()
