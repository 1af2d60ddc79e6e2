# The race: set-up, road window motion, race loop, player car and opponents,
# added to the game's portable library.
target_sources(racer_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/race_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_stand_in.cpp
  ${CMAKE_CURRENT_LIST_DIR}/race_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/road_motion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/race_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_car.cpp
  ${CMAKE_CURRENT_LIST_DIR}/opponents.cpp)
target_link_libraries(racer_game PUBLIC racer_records)
