# Test helpers shared by every folder.
#
# kx_test(<name> SOURCES ... [LIBS ...] [WINDOWS_ONLY] [LOCK <resource>...] [LABELS ...])
#   A GoogleTest executable and its CTest entry. In the Windows build it runs
#   under Wine (the toolchain's emulator) with the build tree's prefix and the
#   shared 8-bit Xvfb display; in the host build it runs natively under the
#   sanitizers. WINDOWS_ONLY tests are left out of the host build.
#
# kx_wine_test(<name> COMMAND ... [LOCK ...] [LABELS ...] [SOUND])
#   Any other command (a script driving a real .exe) with the same environment.
#   Windows build only. SOUND adds the test sound server (KX_PULSE_FILE, see
#   tools/testenv/pulse and listen).

set(KX_TESTENV ${CMAKE_SOURCE_DIR}/tools/testenv)
set(KX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KX_DISPLAY_FILE ${CMAKE_BINARY_DIR}/xvfb.display)
set(KX_DATA_DIR ${CMAKE_BINARY_DIR}/data)
# The host build's X tools (tools/testenv.cmake): colormap keeper, screen capture.
if(KX_HOST_BUILD_DIR)
  set(KX_XTOOLS ${KX_HOST_BUILD_DIR}/tools)
else()
  set(KX_XTOOLS ${CMAKE_SOURCE_DIR}/build/host/tools)
endif()
set(KX_PULSE_FILE ${CMAKE_BINARY_DIR}/pulse.state)

if(KX_WINDOWS)
  add_test(NAME testenv_xvfb_start
           COMMAND ${KX_TESTENV}/xvfb start ${KX_DISPLAY_FILE} ${KX_XTOOLS}/xcmapkeep)
  set_tests_properties(testenv_xvfb_start PROPERTIES FIXTURES_SETUP xvfb)
  add_test(NAME testenv_xvfb_stop COMMAND ${KX_TESTENV}/xvfb stop ${KX_DISPLAY_FILE})
  set_tests_properties(testenv_xvfb_stop PROPERTIES FIXTURES_CLEANUP xvfb)
  add_test(NAME testenv_wineprefix
           COMMAND ${KX_TESTENV}/on-display ${KX_DISPLAY_FILE}
                   ${KX_TESTENV}/wine-prefix ${KX_WINEPREFIX} ${CMAKE_BINARY_DIR})
  set_tests_properties(testenv_wineprefix PROPERTIES
    FIXTURES_SETUP wineprefix FIXTURES_REQUIRED xvfb)
  add_test(NAME testenv_wineprefix_stop COMMAND ${KX_TESTENV}/wine-prefix stop ${KX_WINEPREFIX})
  set_tests_properties(testenv_wineprefix_stop PROPERTIES
    FIXTURES_CLEANUP wineprefix FIXTURES_REQUIRED xvfb)
  add_test(NAME testenv_pulse_start COMMAND ${KX_TESTENV}/pulse start ${KX_PULSE_FILE})
  set_tests_properties(testenv_pulse_start PROPERTIES FIXTURES_SETUP pulse)
  add_test(NAME testenv_pulse_stop COMMAND ${KX_TESTENV}/pulse stop ${KX_PULSE_FILE})
  set_tests_properties(testenv_pulse_stop PROPERTIES FIXTURES_CLEANUP pulse)
endif()

function(_kx_test_env name)
  cmake_parse_arguments(T "" "" "LOCK;LABELS" ${ARGN})
  set(env "KX_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KX_BINARY_DIR=${CMAKE_BINARY_DIR}"
          "KX_DATA_DIR=${KX_DATA_DIR}")
  if(KX_WINDOWS)
    list(APPEND env "WINEPREFIX=${KX_WINEPREFIX}" "KX_DISPLAY_FILE=${KX_DISPLAY_FILE}"
                    "KX_XTOOLS=${KX_XTOOLS}")
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "xvfb;wineprefix")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  if(T_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCK}")
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

function(kx_test name)
  cmake_parse_arguments(T "WINDOWS_ONLY" "" "SOURCES;LIBS;LOCK;LABELS" ${ARGN})
  if(T_WINDOWS_ONLY AND NOT KX_WINDOWS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${KX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  _kx_test_env(${name} LOCK ${T_LOCK} LABELS ${T_LABELS})
endfunction()

function(kx_wine_test name)
  cmake_parse_arguments(T "SOUND" "" "COMMAND;LOCK;LABELS" ${ARGN})
  if(NOT KX_WINDOWS)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  _kx_test_env(${name} LOCK ${T_LOCK} LABELS ${T_LABELS} e2e)
  if(T_SOUND)
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED pulse)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "KX_PULSE_FILE=${KX_PULSE_FILE}")
  endif()
endfunction()
