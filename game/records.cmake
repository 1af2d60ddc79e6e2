# The road window and car records shared by the race game and the renderer.
if(NOT TARGET racer_records)
  add_library(racer_records STATIC
    ${CMAKE_CURRENT_LIST_DIR}/road_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cars.cpp)
  target_include_directories(racer_records PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(racer_records PUBLIC korvex)
  target_compile_options(racer_records PRIVATE ${KX_WARNINGS})
endif()
