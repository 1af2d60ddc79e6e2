# Renderer benchmark (Windows build, -O2; run under Wine by hand:
# tools/testenv/wine-run <build>/win/bench/render_bench.exe).
if(KX_WINDOWS)
  add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
  target_compile_options(render_bench PRIVATE ${KX_WARNINGS} -O2)
  target_link_libraries(render_bench PRIVATE render_testworld)
  set_target_properties(render_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
