# The front end's portable pieces on the host: language and credits readers,
# button hits, options state machines and the record they save, control
# capture and names, the software cursor. Under Wine: racer.exe driven
# through its menus on the 8-bit display.
if(NOT KX_WINDOWS)
  kx_test(game_frontend SOURCES ${CMAKE_CURRENT_LIST_DIR}/frontend_test.cpp LIBS racer_frontend)
endif()
kx_wine_test(game_frontend_menus_e2e
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/frontend_e2e.sh $<TARGET_FILE:racer> menus
  LOCK display)
kx_wine_test(game_frontend_play_e2e
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/frontend_e2e.sh $<TARGET_FILE:racer> play
  LOCK display)
