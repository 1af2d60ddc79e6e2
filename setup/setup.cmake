# setup: the Pegquest installer. The portable core (LZH decoder, CRC-32,
# package reading and extraction, wizard logic) builds in both trees; the
# program itself, on its own small Win32 form layer, only for Windows.
add_library(setup_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/lzh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/package.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizard.cpp)
target_include_directories(setup_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(setup_core PRIVATE ${KX_WARNINGS})

if(KX_WINDOWS)
  file(GLOB SETUP_WIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/win/*.cpp)
  add_executable(setup WIN32 ${SETUP_WIN_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/win/setup.rc)
  target_include_directories(setup PRIVATE ${CMAKE_CURRENT_LIST_DIR}/win)
  target_compile_options(setup PRIVATE ${KX_WARNINGS})
  target_link_libraries(setup PRIVATE setup_core comctl32 advapi32 user32 gdi32 kernel32)
  target_link_options(setup PRIVATE -mwindows)
endif()
