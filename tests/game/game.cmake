# Tests of the race game's data files, loaders and settings.
kx_test(game_formats SOURCES ${CMAKE_CURRENT_LIST_DIR}/formats_test.cpp LIBS racer_game)
kx_test(game_ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/ini_test.cpp LIBS racer_game)
kx_test(game_loaders SOURCES ${CMAKE_CURRENT_LIST_DIR}/loaders_test.cpp LIBS racer_game)

if(KX_WINDOWS)
  add_executable(racer_driver ${CMAKE_CURRENT_LIST_DIR}/racer_driver.cpp)
  target_compile_options(racer_driver PRIVATE ${KX_WARNINGS})
  target_link_libraries(racer_driver PRIVATE kx_childrun)
  kx_wine_test(game_racer_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/racer_e2e.sh $<TARGET_FILE:racer> $<TARGET_FILE:racer_driver>
    LOCK display winini)
endif()
kx_test(game_datakit SOURCES ${CMAKE_CURRENT_LIST_DIR}/datakit_test.cpp LIBS racer_game)
if(TARGET gamedata)
  add_dependencies(game_datakit gamedata)
endif()
