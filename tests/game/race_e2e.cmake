# The race joined to the renderer: on the host the wiring under the sanitizers
# in the game's own arena; under Wine racer.exe showing a race in its window
# (the frame dump and a capture of the window), ended by the quit question.
if(KX_WINDOWS)
  add_executable(race_e2e_driver ${CMAKE_CURRENT_LIST_DIR}/race_e2e_driver.cpp)
  target_compile_options(race_e2e_driver PRIVATE ${KX_WARNINGS})
  target_link_libraries(race_e2e_driver PRIVATE kx_childrun gdi32 user32)
  kx_wine_test(game_race_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/race_e2e.sh $<TARGET_FILE:racer> $<TARGET_FILE:race_e2e_driver>
            $<TARGET_FILE:racer_driver>
    LOCK display winini)
  # The same race started the way tools/play.sh starts it, seen on a desktop.
  kx_wine_test(game_play_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_e2e.sh $<TARGET_FILE:racer> $<TARGET_FILE:race_e2e_driver>
    LOCK display winini)
else()
  kx_test(game_race_wiring SOURCES ${CMAKE_CURRENT_LIST_DIR}/race_wiring_test.cpp LIBS racer_wiring)
  if(TARGET gamedata)
    add_dependencies(game_race_wiring gamedata)
  endif()
endif()
