# Engine media: input recording and replay, the MIDI and CD-audio players and
# the joystick driver against stand-in ports (host and Wine); the real winmm
# services without devices (Wine).
foreach(t record music joystick)
  kx_test(engine_${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}_test.cpp LIBS korvex)
endforeach()
kx_test(engine_media_win WINDOWS_ONLY SOURCES ${CMAKE_CURRENT_LIST_DIR}/media_win_test.cpp
        LIBS korvex)
