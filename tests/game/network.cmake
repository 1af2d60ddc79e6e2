# Tests of network play: the protocol against peers on in-memory sessions.
kx_test(game_network SOURCES ${CMAKE_CURRENT_LIST_DIR}/network_test.cpp LIBS racer_game)
# The UDP transport between two transports of one process on loopback.
kx_test(game_network_udp SOURCES ${CMAKE_CURRENT_LIST_DIR}/network_udp_test.cpp
  LIBS racer_net_win WINDOWS_ONLY LOCK netport)
