# Roadside scenery passes and the flat detail levels, added to the renderer.
target_sources(racer_render PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scenery_trees.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenery_pass1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenery_pass2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenery_pass3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flat_surfaces.cpp)
target_sources(racer_render PRIVATE ${CMAKE_CURRENT_LIST_DIR}/flat_levels.cpp)
