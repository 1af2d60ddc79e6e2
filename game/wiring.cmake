# The race loop joined to the renderer and the race pictures (race_wiring),
# a library of both trees that racer.exe and the tests link.
add_library(racer_wiring STATIC ${CMAKE_CURRENT_LIST_DIR}/race_wiring.cpp)
target_include_directories(racer_wiring PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(racer_wiring PUBLIC racer_render racer_game)
target_compile_options(racer_wiring PRIVATE ${KX_WARNINGS})
if(KX_WINDOWS)
  target_link_libraries(racer PRIVATE racer_wiring)
endif()
