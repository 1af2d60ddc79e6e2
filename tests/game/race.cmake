# Tests of the race: rules on synthetic circuits, whole races in the harness
# on the generated data, and the library's input under Wine.
kx_test(game_race_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/race_rules_test.cpp LIBS racer_game)
kx_test(game_race_harness SOURCES ${CMAKE_CURRENT_LIST_DIR}/race_harness_test.cpp LIBS raceharness)
if(KX_WINDOWS)
  file(RELATIVE_PATH race_data_rel ${CMAKE_BINARY_DIR} ${KX_DATA_DIR})
  set_property(TEST game_race_harness APPEND PROPERTY ENVIRONMENT "KX_WIN_DATA=d:/${race_data_rel}")
endif()
kx_wine_test(game_race_harness_wine COMMAND ${CMAKE_CURRENT_LIST_DIR}/race_harness_wine.sh)
