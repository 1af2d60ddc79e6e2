# Tests of the race messages and the cockpit displays, on generated pictures.
kx_test(game_cockpit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cockpit_world.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cockpit_messages_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cockpit_counters_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cockpit_map_test.cpp
  LIBS racer_game)
