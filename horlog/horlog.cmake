# Horlog: the portable logic (both builds), the icon writer (host build) and
# the Win32 program Horlog.exe (Windows build). The clock setter is chosen
# here: Horlog.exe links clock_win.cpp, every test links horlog_clock_fake.
set(HORLOG_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(horlog_core STATIC
  ${HORLOG_DIR}/strformat.cpp
  ${HORLOG_DIR}/timecalc.cpp
  ${HORLOG_DIR}/correction.cpp
  ${HORLOG_DIR}/error_text.cpp
  ${HORLOG_DIR}/server_list.cpp
  ${HORLOG_DIR}/settings.cpp
  ${HORLOG_DIR}/query_cycle.cpp)
target_include_directories(horlog_core PUBLIC ${HORLOG_DIR})
target_compile_options(horlog_core PRIVATE ${KX_WARNINGS})

# CSystemClock over the fake clock; the program puts system_clock.cpp over the
# real one (clock_win.cpp).
add_library(horlog_clock_fake STATIC ${HORLOG_DIR}/system_clock.cpp ${HORLOG_DIR}/clock_fake.cpp)
target_link_libraries(horlog_clock_fake PUBLIC horlog_core)
target_compile_options(horlog_clock_fake PRIVATE ${KX_WARNINGS})

if(NOT KX_WINDOWS)
  add_executable(horlog_icongen ${HORLOG_DIR}/icongen.cpp)
  target_compile_options(horlog_icongen PRIVATE ${KX_WARNINGS})
  set_target_properties(horlog_icongen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/horlog)
  set(HORLOG_ICONGEN $<TARGET_FILE:horlog_icongen>)
else()
  if(NOT KX_HOST_BUILD_DIR)
    set(KX_HOST_BUILD_DIR ${CMAKE_SOURCE_DIR}/build/host CACHE PATH
        "Host build tree that holds the data kit and the host test tools")
  endif()
  set(HORLOG_ICONGEN ${KX_HOST_BUILD_DIR}/horlog/horlog_icongen)
endif()

set(HORLOG_ICONS ${CMAKE_BINARY_DIR}/horlog/horlog.ico ${CMAKE_BINARY_DIR}/horlog/horlog2.ico)
add_custom_command(OUTPUT ${HORLOG_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/horlog
  COMMAND ${HORLOG_ICONGEN} ${HORLOG_ICONS}
  COMMENT "Writing Horlog's icons")
add_custom_target(horlog_icons DEPENDS ${HORLOG_ICONS})
if(NOT KX_WINDOWS)
  add_dependencies(horlog_icons horlog_icongen)
endif()

if(KX_WINDOWS)
  add_library(horlog_win STATIC
    ${HORLOG_DIR}/win/sockets.cpp
    ${HORLOG_DIR}/win/time_client.cpp
    ${HORLOG_DIR}/win/winframe.cpp
    ${HORLOG_DIR}/win/settings_key.cpp
    ${HORLOG_DIR}/win/time_dialog.cpp
    ${HORLOG_DIR}/win/about_dialog.cpp)
  target_include_directories(horlog_win PUBLIC ${HORLOG_DIR}/win)
  target_link_libraries(horlog_win PUBLIC horlog_core wsock32 shell32 advapi32 comctl32)
  target_compile_options(horlog_win PRIVATE ${KX_WARNINGS})

  # The program itself; the same main and resources on the fake clock make
  # the test program horlog_fakeclock in tests/horlog.
  add_executable(Horlog WIN32 ${HORLOG_DIR}/win/main.cpp ${HORLOG_DIR}/win/horlog.rc
    ${HORLOG_DIR}/system_clock.cpp ${HORLOG_DIR}/win/clock_win.cpp)
  target_link_libraries(Horlog PRIVATE horlog_win)
  target_compile_options(Horlog PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${KX_WARNINGS}>)
  target_include_directories(Horlog PRIVATE ${HORLOG_DIR}/win ${CMAKE_BINARY_DIR}/horlog)
  set_target_properties(Horlog PROPERTIES OUTPUT_NAME Horlog
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/horlog)
  set_source_files_properties(${HORLOG_DIR}/win/horlog.rc PROPERTIES OBJECT_DEPENDS "${HORLOG_ICONS}")
  add_dependencies(Horlog horlog_icons)
endif()
