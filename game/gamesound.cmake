# Sound effects, voices and music, and the engine-sound mixer with its wave
# output (winmm on Windows, a device that never opens on the host).
target_sources(racer_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sound_fx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_mixer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music_link.cpp)
if(KX_WINDOWS)
  target_sources(racer_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_wave_win.cpp)
  target_link_libraries(racer_game PUBLIC winmm)
else()
  target_sources(racer_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_wave_host.cpp)
endif()
