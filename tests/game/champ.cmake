# The championship, the in-race keys and the selection and results screens.
kx_test(game_champ SOURCES ${CMAKE_CURRENT_LIST_DIR}/champ_test.cpp LIBS racer_frontend)
kx_test(game_pause SOURCES ${CMAKE_CURRENT_LIST_DIR}/pause_test.cpp LIBS racer_frontend)
