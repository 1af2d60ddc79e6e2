# racer.exe heard: races under Wine playing into the test sound server, their
# recordings measured by the host build's sound checker.
if(KX_WINDOWS)
  add_executable(sound_driver ${CMAKE_CURRENT_LIST_DIR}/sound_driver.cpp)
  target_compile_options(sound_driver PRIVATE ${KX_WARNINGS})
  target_link_libraries(sound_driver PRIVATE kx_childrun)
  kx_wine_test(game_sound_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/sound_e2e.sh $<TARGET_FILE:racer> $<TARGET_FILE:sound_driver>
            ${KX_HOST_BUILD_DIR}/tools/soundcheck ${CMAKE_CURRENT_LIST_DIR}
    LOCK sound SOUND)
endif()
