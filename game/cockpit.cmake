# The race messages and the cockpit displays (counters, wheels, mini-map and
# radar), added to the game's portable library. They draw with the renderer's
# span fills and copies, so the two libraries link each other. This fragment
# may be read before the one that makes the library: it then adds its sources
# once the folder has been read.
set(KX_COCKPIT_DIR ${CMAKE_CURRENT_LIST_DIR})
function(kx_add_cockpit_sources)
  target_sources(racer_game PRIVATE
    ${KX_COCKPIT_DIR}/race_messages.cpp
    ${KX_COCKPIT_DIR}/cockpit.cpp
    ${KX_COCKPIT_DIR}/cockpit_wheels.cpp
    ${KX_COCKPIT_DIR}/minimap.cpp)
  target_link_libraries(racer_game PUBLIC racer_render)
endfunction()
if(TARGET racer_game)
  kx_add_cockpit_sources()
else()
  cmake_language(DEFER CALL kx_add_cockpit_sources)
endif()
