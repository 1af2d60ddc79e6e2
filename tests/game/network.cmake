# Tests of network play: the protocol against peers on in-memory sessions.
kx_test(game_network SOURCES ${CMAKE_CURRENT_LIST_DIR}/network_test.cpp LIBS racer_game)
# The TCP transport between transports of one process on 127.0.0.1.
kx_test(game_network_tcp SOURCES ${CMAKE_CURRENT_LIST_DIR}/network_tcp_test.cpp
  LIBS racer_net_win WINDOWS_ONLY LOCK netport)
# The network screens' pictures and drawing helpers, on the data kit's tree.
kx_test(game_net_menu SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_menu_test.cpp LIBS racer_game)
