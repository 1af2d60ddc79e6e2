# The library's keyboard, mouse, joystick keys and timer.
kx_test(engine_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_test.cpp LIBS korvex)
kx_test(engine_input_messages SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_messages_test.cpp
        LIBS korvex WINDOWS_ONLY)
