# Tests of the road renderer (host under the sanitizers, and Wine).
add_library(render_testworld STATIC ${CMAKE_CURRENT_LIST_DIR}/render_world.cpp)
target_link_libraries(render_testworld PUBLIC racer_render)
target_include_directories(render_testworld PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(render_testworld PRIVATE ${KX_WARNINGS})

kx_test(render_scanline SOURCES ${CMAKE_CURRENT_LIST_DIR}/scanline_test.cpp LIBS render_testworld)
kx_test(render_primitives SOURCES ${CMAKE_CURRENT_LIST_DIR}/primitives_test.cpp LIBS render_testworld)
kx_test(render_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp LIBS render_testworld)
target_sources(render_testworld PRIVATE ${CMAKE_CURRENT_LIST_DIR}/scenes.cpp)
kx_test(render_golden SOURCES ${CMAKE_CURRENT_LIST_DIR}/golden_test.cpp LIBS render_testworld)
kx_test(render_safety SOURCES ${CMAKE_CURRENT_LIST_DIR}/safety_test.cpp LIBS render_testworld)
