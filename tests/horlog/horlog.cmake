# Horlog's tests: the portable logic in both builds (host under the
# sanitizers), the Win32 layers and the real program under Wine. Every
# Windows test program of Horlog reads the clock through runtime_clock.cpp,
# so none of them imports the real clock setter (checked below).
if(KX_WINDOWS)
  set(HORLOG_TEST_CLOCK ${CMAKE_CURRENT_LIST_DIR}/runtime_clock.cpp)
else()
  set(HORLOG_TEST_CLOCK)
endif()

kx_test(horlog_time
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/time_test.cpp ${CMAKE_CURRENT_LIST_DIR}/correction_test.cpp
          ${HORLOG_TEST_CLOCK}
  LIBS horlog_clock_fake)
kx_test(horlog_cycle SOURCES ${CMAKE_CURRENT_LIST_DIR}/query_cycle_test.cpp ${HORLOG_TEST_CLOCK}
  LIBS horlog_core)
kx_test(horlog_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/texts_test.cpp ${HORLOG_TEST_CLOCK}
  LIBS horlog_core)

if(KX_WINDOWS)
  kx_test(horlog_sockets WINDOWS_ONLY
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sockets_test.cpp ${HORLOG_TEST_CLOCK}
    LIBS horlog_win horlog_clock_fake)

  # Horlog's own main and resources on the fake clock, for the paths that set
  # the clock (once mode, Set = 1).
  add_executable(horlog_fakeclock WIN32 ${CMAKE_SOURCE_DIR}/horlog/win/main.cpp
    ${CMAKE_SOURCE_DIR}/horlog/win/horlog.rc ${HORLOG_TEST_CLOCK})
  target_link_libraries(horlog_fakeclock PRIVATE horlog_win horlog_clock_fake)
  target_include_directories(horlog_fakeclock PRIVATE ${CMAKE_SOURCE_DIR}/horlog/win ${CMAKE_BINARY_DIR}/horlog)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/horlog/win/horlog.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/horlog/horlog.ico;${CMAKE_BINARY_DIR}/horlog/horlog2.ico")
  add_dependencies(horlog_fakeclock horlog_icons)

  add_executable(horlog_e2e_driver ${CMAKE_CURRENT_LIST_DIR}/e2e_test.cpp ${HORLOG_TEST_CLOCK})
  target_compile_options(horlog_e2e_driver PRIVATE ${KX_WARNINGS})
  target_link_libraries(horlog_e2e_driver PRIVATE GTest::gtest_main wsock32 shell32 advapi32)
  add_dependencies(horlog_e2e_driver Horlog horlog_fakeclock)

  set(HORLOG_E2E ${CMAKE_CURRENT_LIST_DIR}/run_e2e.sh ${KX_HOST_BUILD_DIR}/tools/timeserver
      $<TARGET_FILE:horlog_e2e_driver>)
  file(RELATIVE_PATH horlog_rel ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/horlog/Horlog.exe)
  file(RELATIVE_PATH horlog_fake_rel ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/tests/horlog_fakeclock.exe)
  # Each group stays under a minute; the 30-second time-out has its own test.
  set(HORLOG_E2E_GROUPS
    "horlog_e2e_query=HorlogE2E.Server*:HorlogE2E.Larger*:HorlogE2E.Unknown*:HorlogE2E.Refused*:HorlogE2E.Split*"
    "horlog_e2e_replies=HorlogE2E.Eight*:HorlogE2E.ReplyOfZero*:HorlogE2E.EarlyClose*:HorlogE2E.OnceMode*"
    "horlog_e2e_dialog=HorlogE2E.OkSaves*:HorlogE2E.RefusedNumber*:HorlogE2E.SystemMenu*:HorlogE2E.Defaults*:HorlogE2E.Hidden*"
    "horlog_e2e_fakeclock=FakeClockE2E.*"
    "horlog_e2e_timeout=*TimesOut")
  foreach(group ${HORLOG_E2E_GROUPS})
    string(REPLACE "=" ";" parts "${group}")
    list(GET parts 0 name)
    list(GET parts 1 filter)
    kx_wine_test(${name} COMMAND ${HORLOG_E2E} --gtest_filter=${filter} LOCK timeport display)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "KX_HORLOG=d:/${horlog_rel}" "KX_HORLOG_FAKE=d:/${horlog_fake_rel}")
  endforeach()

  add_test(NAME horlog_no_clock_setter_in_tests
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_imports.sh ${CMAKE_BINARY_DIR})
endif()
