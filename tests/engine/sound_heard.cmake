# The library's sample player heard through the test sound server.
if(KX_WINDOWS)
  add_executable(tone_player ${CMAKE_CURRENT_LIST_DIR}/tone_player.cpp)
  target_compile_options(tone_player PRIVATE ${KX_WARNINGS})
  target_link_libraries(tone_player PRIVATE korvex)
  kx_wine_test(engine_tone_heard
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tone_heard.sh $<TARGET_FILE:tone_player>
            ${KX_HOST_BUILD_DIR}/tools/soundcheck
    LOCK sound SOUND)
endif()
