# The championship, the in-race keys and the selection and results screens,
# on the host (the Windows tree runs them through racer.exe).
if(NOT KX_WINDOWS)
  kx_test(game_champ SOURCES ${CMAKE_CURRENT_LIST_DIR}/champ_test.cpp LIBS racer_frontend)
  kx_test(game_pause SOURCES ${CMAKE_CURRENT_LIST_DIR}/pause_test.cpp LIBS racer_frontend)
  kx_test(game_champ_screens SOURCES ${CMAKE_CURRENT_LIST_DIR}/champ_screens_test.cpp LIBS racer_frontend)
  if(TARGET gamedata)
    add_dependencies(game_champ_screens gamedata)
  endif()
endif()
if(KX_WINDOWS)
  kx_wine_test(game_select_e2e COMMAND ${CMAKE_CURRENT_LIST_DIR}/select_e2e.sh $<TARGET_FILE:racer>
               LOCK display)
endif()
