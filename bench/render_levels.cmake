# Renderer benchmark: every detail level with scenery on every segment.
add_executable(bench_render_levels ${CMAKE_CURRENT_LIST_DIR}/render_levels.cpp)
target_compile_options(bench_render_levels PRIVATE ${KX_WARNINGS})
target_link_libraries(bench_render_levels PRIVATE render_testworld)
