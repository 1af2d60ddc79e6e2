# Network play: the protocol and the session transport seam with its
# in-memory sessions, added to the game's portable library.
set(KX_NETWORK_DIR ${CMAKE_CURRENT_LIST_DIR})
function(kx_add_network_sources)
  target_sources(racer_game PRIVATE
    ${KX_NETWORK_DIR}/network.cpp
    ${KX_NETWORK_DIR}/net_transport.cpp
    ${KX_NETWORK_DIR}/net_lobby.cpp
    ${KX_NETWORK_DIR}/net_menu.cpp)
endfunction()
if(TARGET racer_game)
  kx_add_network_sources()
else()
  cmake_language(DEFER CALL kx_add_network_sources)
endif()

# The TCP transport of the Windows game; racer links it and installs it.
if(KX_WINDOWS)
  add_library(racer_net_win STATIC ${CMAKE_CURRENT_LIST_DIR}/net_tcp_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network_win.cpp)
  target_compile_options(racer_net_win PRIVATE ${KX_WARNINGS})
  target_link_libraries(racer_net_win PUBLIC racer_game ws2_32 user32)
endif()
if(TARGET racer)
  target_link_libraries(racer PRIVATE racer_net_win)
endif()
