# pegstub: the tiny stand-in Pegqust.exe that the installer's tests package,
# install and start.
if(KX_WINDOWS)
  add_executable(pegstub WIN32 ${CMAKE_CURRENT_LIST_DIR}/pegstub/pegstub.cpp)
  target_compile_options(pegstub PRIVATE ${KX_WARNINGS})
  target_link_options(pegstub PRIVATE -mwindows)
endif()
