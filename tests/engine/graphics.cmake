# Graphics of the engine: LZSS and data files, bitmaps and blits, palettes and
# fades, pictures (host and Wine); the window, WinG and palette on Wine.
set(KX_GFX_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tools/datakit/kxformats.cpp)
set(KX_GFX_TEST_INCLUDES ${CMAKE_SOURCE_DIR}/tools/datakit ${CMAKE_CURRENT_LIST_DIR})
foreach(t lzss_dat bitmap palette picture)
  kx_test(engine_${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}_test.cpp ${KX_GFX_TEST_SOURCES}
          LIBS korvex)
  target_include_directories(engine_${t} PRIVATE ${KX_GFX_TEST_INCLUDES})
endforeach()

if(KX_WINDOWS)
  kx_test(engine_world WINDOWS_ONLY SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_test.cpp LIBS korvex
          LOCK display)
  kx_wine_test(engine_kxdemo_screen COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/kxdemo_e2e.sh LOCK display)
  kx_wine_test(engine_depth_refusal COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/depth_refusal.sh)
  add_dependencies(engine_world kxdemo runbox)
endif()
