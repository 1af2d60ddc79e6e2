# Engine sprites: blocks and animation sets, scenes and movies (host and Wine).
foreach(t anim scene movie)
  kx_test(engine_${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}_test.cpp
          ${CMAKE_SOURCE_DIR}/tools/datakit/kxformats.cpp LIBS korvex)
  target_include_directories(engine_${t} PRIVATE ${CMAKE_SOURCE_DIR}/tools/datakit
                             ${CMAKE_CURRENT_LIST_DIR})
endforeach()
