# pakmake: the test packer (LZH encoder and package writer). The library builds
# in both trees, so Windows test drivers can write packages themselves; the
# command is a host program.
add_library(pakmake_lib STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pakmake/lzh_encode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pakmake/pak_write.cpp)
target_include_directories(pakmake_lib PUBLIC ${CMAKE_CURRENT_LIST_DIR}/pakmake)
target_link_libraries(pakmake_lib PUBLIC setup_core)
target_compile_options(pakmake_lib PRIVATE ${KX_WARNINGS})
if(NOT KX_WINDOWS)
  add_executable(pakmake ${CMAKE_CURRENT_LIST_DIR}/pakmake/pakmake.cpp)
  target_link_libraries(pakmake PRIVATE pakmake_lib)
  target_compile_options(pakmake PRIVATE ${KX_WARNINGS})
endif()
