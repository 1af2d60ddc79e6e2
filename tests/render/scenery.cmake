# Tests of the scenery passes and the flat levels. render_scenery_calls links
# the passes against a recording stand-in of the primitive layer.
set(SCENERY_PASS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../../render/scenery_trees.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../render/scenery_pass1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../render/scenery_pass2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../render/scenery_pass3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../render/flat_surfaces.cpp)
kx_test(render_scenery_calls
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scenery_calls_test.cpp ${CMAKE_CURRENT_LIST_DIR}/scenery_recorder.cpp
          ${SCENERY_PASS_SOURCES})
# Headers only: the stand-in defines every symbol the passes use.
target_include_directories(render_scenery_calls PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../render
  $<TARGET_PROPERTY:racer_game,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:korvex,INTERFACE_INCLUDE_DIRECTORIES>)
kx_test(render_scenery_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/scenery_frames_test.cpp LIBS render_testworld)
