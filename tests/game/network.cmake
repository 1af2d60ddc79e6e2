# Tests of network play: the protocol against peers on in-memory sessions.
kx_test(game_network SOURCES ${CMAKE_CURRENT_LIST_DIR}/network_test.cpp LIBS racer_game)
# The TCP transport between transports of one process on 127.0.0.1.
kx_test(game_network_tcp SOURCES ${CMAKE_CURRENT_LIST_DIR}/network_tcp_test.cpp
  LIBS racer_net_win WINDOWS_ONLY LOCK netport)
# The network screens' pictures and drawing helpers, on the data kit's tree.
kx_test(game_net_menu SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_menu_test.cpp LIBS racer_game)
# The network screen under Wine, checked on a capture of the display.
if(KX_WINDOWS)
  add_executable(net_screen_driver WIN32 ${CMAKE_CURRENT_LIST_DIR}/net_screen_driver.cpp)
  target_compile_options(net_screen_driver PRIVATE ${KX_WARNINGS})
  target_link_libraries(net_screen_driver PRIVATE racer_net_win racer_game korvex gdi32 user32)
  kx_wine_test(game_net_screen
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/net_screen_e2e.sh $<TARGET_FILE:net_screen_driver>
    LOCK display netport)
endif()
