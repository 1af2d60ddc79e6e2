# Test helpers shared by every folder.
#
# kx_test(<name> SOURCES ... [LIBS ...] [WINDOWS_ONLY] [LOCK <resource>...] [LABELS ...])
#   A GoogleTest executable and its CTest entry. In the Windows build it runs
#   under Wine (the toolchain's emulator) with the build tree's prefix and the
#   shared 8-bit Xvfb display; a test that asks for the display, win.ini or
#   the sound server (LOCK display, winini, sound) gets its own instead (see
#   kx_wine_test). In the host build it runs natively under the sanitizers.
#   WINDOWS_ONLY tests are left out of the host build.
#
# kx_wine_test(<name> COMMAND ... [LOCK ...] [LABELS ...] [SOUND])
#   Any other command (a script driving a real .exe). Windows build only. It
#   runs through tools/testenv/isolated: an 8-bit Xvfb, a copy of the prepared
#   Wine prefix and a sound server of its own (KX_DISPLAY_FILE, WINEPREFIX,
#   KX_PULSE_FILE; see tools/testenv/pulse and listen), so end-to-end tests run
#   side by side. The locks display, winini and sound are therefore dropped;
#   a fixed port still needs a lock of its own (timeport, netport), which is
#   also held machine-wide against other build trees' test runs. Every such
#   test has its sound server; SOUND marks a test that records what it plays:
#   ctest keeps spare cores for it (PROCESSORS 4) and it runs at a raised
#   priority.

set(KX_TESTENV ${CMAKE_SOURCE_DIR}/tools/testenv)
set(KX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KX_WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wineprefix-template)
set(KX_DISPLAY_FILE ${CMAKE_BINARY_DIR}/xvfb.display)
set(KX_DATA_DIR ${CMAKE_BINARY_DIR}/data)
# The host build's X tools (tools/testenv.cmake): colormap keeper, screen capture.
if(KX_HOST_BUILD_DIR)
  set(KX_XTOOLS ${KX_HOST_BUILD_DIR}/tools)
else()
  set(KX_XTOOLS ${CMAKE_SOURCE_DIR}/build/host/tools)
endif()
# Per-test displays, prefixes and sound servers live here while a test runs.
set(KX_ISOLATED ${KX_TESTENV}/isolated)
set(KX_ISOLATED_DIR ${CMAKE_BINARY_DIR}/testenv)

if(KX_WINDOWS)
  add_test(NAME testenv_xvfb_start
           COMMAND ${KX_TESTENV}/xvfb start ${KX_DISPLAY_FILE} ${KX_XTOOLS}/xcmapkeep)
  set_tests_properties(testenv_xvfb_start PROPERTIES FIXTURES_SETUP xvfb)
  add_test(NAME testenv_xvfb_stop COMMAND ${KX_TESTENV}/xvfb stop ${KX_DISPLAY_FILE})
  set_tests_properties(testenv_xvfb_stop PROPERTIES FIXTURES_CLEANUP xvfb)
  # The prefix every isolated test copies, then the shared one made from it.
  add_test(NAME testenv_winetemplate
           COMMAND ${KX_TESTENV}/on-display ${KX_DISPLAY_FILE}
                   ${KX_TESTENV}/wine-prefix template ${KX_WINE_TEMPLATE} ${CMAKE_BINARY_DIR})
  set_tests_properties(testenv_winetemplate PROPERTIES
    FIXTURES_SETUP winetemplate FIXTURES_REQUIRED xvfb)
  add_test(NAME testenv_wineprefix
           COMMAND ${CMAKE_COMMAND} -E env KX_WINE_TEMPLATE=${KX_WINE_TEMPLATE}
                   ${KX_TESTENV}/on-display ${KX_DISPLAY_FILE}
                   ${KX_TESTENV}/wine-prefix ${KX_WINEPREFIX} ${CMAKE_BINARY_DIR})
  set_tests_properties(testenv_wineprefix PROPERTIES
    FIXTURES_SETUP wineprefix FIXTURES_REQUIRED "xvfb;winetemplate")
  add_test(NAME testenv_wineprefix_stop COMMAND ${KX_TESTENV}/wine-prefix stop ${KX_WINEPREFIX})
  set_tests_properties(testenv_wineprefix_stop PROPERTIES
    FIXTURES_CLEANUP wineprefix FIXTURES_REQUIRED xvfb)
endif()

# The locks an isolated test no longer needs: it has its own of each.
set(KX_ISOLATED_LOCKS display winini sound)

function(_kx_test_env name)
  cmake_parse_arguments(T "ISOLATED" "" "LOCK;LABELS" ${ARGN})
  set(env "KX_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KX_BINARY_DIR=${CMAKE_BINARY_DIR}"
          "KX_DATA_DIR=${KX_DATA_DIR}")
  if(KX_WINDOWS)
    list(APPEND env "WINEPREFIX=${KX_WINEPREFIX}" "KX_DISPLAY_FILE=${KX_DISPLAY_FILE}"
                    "KX_XTOOLS=${KX_XTOOLS}")
    if(T_ISOLATED)
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "xvfb;winetemplate")
      list(REMOVE_ITEM T_LOCK ${KX_ISOLATED_LOCKS})
    else()
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "xvfb;wineprefix")
    endif()
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  if(T_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCK}")
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# Locks of fixed ports: held machine-wide (flock on /tmp/kx-<lock>.lock) as
# well as in ctest, since the test runs of other build trees on the machine
# need the same port. timeport: the TIME port 37; netport: the game's 3452;
# nettcp and netscreen: the fixed ports of the transport's and the network
# screen's tests.
set(KX_PORT_LOCKS timeport netport nettcp netscreen)
function(_kx_port_locks out)
  set(run)
  foreach(lock ${ARGN})
    if(lock IN_LIST KX_PORT_LOCKS)
      list(APPEND run flock -o /tmp/kx-${lock}.lock)
    endif()
  endforeach()
  set(${out} ${run} PARENT_SCOPE)
endfunction()

# The command line that runs a test's command in its own environment.
function(_kx_isolated out name)
  set(${out} ${KX_ISOLATED} ${KX_ISOLATED_DIR}/${name} ${KX_WINE_TEMPLATE} ${CMAKE_BINARY_DIR}
      PARENT_SCOPE)
endfunction()

function(kx_test name)
  cmake_parse_arguments(T "WINDOWS_ONLY" "" "SOURCES;LIBS;LOCK;LABELS" ${ARGN})
  if(T_WINDOWS_ONLY AND NOT KX_WINDOWS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${KX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock kx_test_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set(own)
  if(KX_WINDOWS)
    foreach(lock ${KX_ISOLATED_LOCKS})
      if(lock IN_LIST T_LOCK)
        set(own ISOLATED)
      endif()
    endforeach()
  endif()
  _kx_port_locks(locked ${T_LOCK})
  if(own)
    _kx_isolated(run ${name})
    add_test(NAME ${name}
             COMMAND ${locked} ${run} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  elseif(locked)
    if(KX_WINDOWS)
      set(locked ${locked} ${CMAKE_CROSSCOMPILING_EMULATOR})
    endif()
    add_test(NAME ${name} COMMAND ${locked} $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  _kx_test_env(${name} ${own} LOCK ${T_LOCK} LABELS ${T_LABELS})
endfunction()

function(kx_wine_test name)
  cmake_parse_arguments(T "SOUND" "" "COMMAND;LOCK;LABELS" ${ARGN})
  if(NOT KX_WINDOWS)
    return()
  endif()
  _kx_isolated(run ${name})
  # A program of the build as the command runs under Wine, as add_test would.
  list(GET T_COMMAND 0 first)
  if(TARGET ${first})
    list(REMOVE_AT T_COMMAND 0)
    list(PREPEND T_COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${first}>)
  endif()
  _kx_port_locks(locked ${T_LOCK})
  # Sound played in real time and recorded: its programs and sound server
  # come before the machine's other work (a raised priority needs root; GNU
  # nice runs the test all the same without it).
  if(T_SOUND)
    list(APPEND locked nice -n -5)
  endif()
  add_test(NAME ${name} COMMAND ${locked} ${run} ${T_COMMAND}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  _kx_test_env(${name} ISOLATED LOCK ${T_LOCK} LABELS ${T_LABELS} e2e)
  # The end-to-end tests are the long ones: ctest starts them first, before
  # it has timed them (a fresh build tree), the sound tests the very first.
  set_tests_properties(${name} PROPERTIES COST 100)
  # Sound played in real time and recorded: ctest keeps cores free for it.
  if(T_SOUND)
    set_tests_properties(${name} PROPERTIES PROCESSORS 4 COST 1000)
  endif()
endfunction()
