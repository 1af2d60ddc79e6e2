# The headless race harness: a library over the game's race loop (used by the
# data kit to record the demonstration drives, by the tests and the
# benchmark) and a console program, in both builds.
add_library(raceharness STATIC ${CMAKE_CURRENT_LIST_DIR}/raceharness/race_harness.cpp)
target_include_directories(raceharness PUBLIC ${CMAKE_CURRENT_LIST_DIR}/raceharness)
target_link_libraries(raceharness PUBLIC racer_game)
target_compile_options(raceharness PRIVATE ${KX_WARNINGS})
add_executable(raceharness_cli ${CMAKE_CURRENT_LIST_DIR}/raceharness/main.cpp)
set_target_properties(raceharness_cli PROPERTIES OUTPUT_NAME raceharness)
target_link_libraries(raceharness_cli PRIVATE raceharness)
target_compile_options(raceharness_cli PRIVATE ${KX_WARNINGS})
if(NOT KX_WINDOWS)
  # The data kit records the demonstration drives through the harness.
  target_link_libraries(datakit PRIVATE raceharness)
endif()
