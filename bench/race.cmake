# Race logic benchmark, both builds (the Windows one under Wine:
# tools/testenv/wine-run <build>/win/bench/race_bench.exe d:/data).
add_executable(race_bench ${CMAKE_CURRENT_LIST_DIR}/race_bench.cpp)
target_compile_options(race_bench PRIVATE ${KX_WARNINGS} -O2)
target_link_libraries(race_bench PRIVATE raceharness)
set_target_properties(race_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
