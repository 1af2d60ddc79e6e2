# Engine extras: resource lists, bitmap fonts and text entry, the stretch and
# rotate blit, start-up words and sound samples (host and Wine); the wave-out
# player against a stand-in device and winmm itself (Wine).
set(KX_EXTRAS_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tools/datakit/kxformats.cpp)
set(KX_EXTRAS_TEST_INCLUDES ${CMAKE_SOURCE_DIR}/tools/datakit ${CMAKE_CURRENT_LIST_DIR})
foreach(t reslist font stretch sound)
  kx_test(engine_${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}_test.cpp ${KX_EXTRAS_TEST_SOURCES}
          LIBS korvex)
  target_include_directories(engine_${t} PRIVATE ${KX_EXTRAS_TEST_INCLUDES})
endforeach()
kx_test(engine_startwords SOURCES ${CMAKE_CURRENT_LIST_DIR}/startwords_test.cpp LIBS korvex)
# The font and sound tests read the data kit's FONT and SOUND.
add_dependencies(engine_font gamedata)
add_dependencies(engine_sound gamedata)
if(KX_WINDOWS)
  file(RELATIVE_PATH extrasDataRel ${CMAKE_BINARY_DIR} ${KX_DATA_DIR})
  foreach(t font sound)
    set_property(TEST engine_${t} APPEND PROPERTY ENVIRONMENT "KX_WIN_DATA=d:/${extrasDataRel}")
  endforeach()
  kx_test(engine_sound_win WINDOWS_ONLY SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_win_test.cpp
          LIBS korvex)
endif()
