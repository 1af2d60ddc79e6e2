# Tests of the race's sound effects, voices and music and of the engine-sound
# mixer, over a recording wave output; the Windows wave side under Wine.
kx_test(game_engine_mixer SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_mixer_test.cpp LIBS racer_game)
if(TARGET gamedata)
  add_dependencies(game_engine_mixer gamedata)
endif()
kx_test(game_sound_fx SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_fx_test.cpp LIBS racer_game)
kx_test(game_engine_wave SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_wave_win_test.cpp LIBS racer_game
  WINDOWS_ONLY)
if(NOT KX_WINDOWS)
  kx_test(game_sound_fx_exit SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_fx_exit_test.cpp LIBS racer_game)
endif()
