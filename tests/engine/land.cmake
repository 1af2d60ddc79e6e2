# The land: items, people, redraw, playing, the land cursor and zones.
foreach(t land zone)
  kx_test(engine_${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}_test.cpp LIBS korvex)
endforeach()
