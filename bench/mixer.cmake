# Engine-sound mixer benchmark, both builds (the Windows one under Wine:
# tools/testenv/wine-run <build>/win/bench/mixer_bench.exe d:/data).
add_executable(mixer_bench ${CMAKE_CURRENT_LIST_DIR}/mixer_bench.cpp)
target_compile_options(mixer_bench PRIVATE ${KX_WARNINGS} -O2)
target_link_libraries(mixer_bench PRIVATE racer_game)
set_target_properties(mixer_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
