# The road renderer: a portable library built in both trees. Only
# bufmode_kx.cpp reaches the engine's bitmaps, pictures and blits.
add_library(racer_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/scanline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/poly3d.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mappers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/road_surface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/car_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bufmode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bufmode_kx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/race_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_dump.cpp)
target_include_directories(racer_render PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(racer_render PUBLIC racer_game korvex)
target_compile_options(racer_render PRIVATE ${KX_WARNINGS})
