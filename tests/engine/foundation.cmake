# Engine foundation: arena, start-up and errors, platform services, library
# files, and the fatal path (death tests on the host, a child under Wine).
kx_test(engine_arena SOURCES ${CMAKE_CURRENT_LIST_DIR}/arena_test.cpp LIBS korvex)
kx_test(engine_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp LIBS korvex)
# The Windows run writes the [KORVEX] entry of the prefix's profile.
kx_test(engine_platform SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_test.cpp LIBS korvex LOCK winini)
kx_test(engine_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_test.cpp LIBS korvex)
add_dependencies(engine_startup gamedata)
if(KX_WINDOWS)
  add_executable(engine_fatal_child ${CMAKE_CURRENT_LIST_DIR}/fatal_child.cpp)
  target_compile_options(engine_fatal_child PRIVATE ${KX_WARNINGS})
  target_link_libraries(engine_fatal_child PRIVATE korvex)
  kx_test(engine_fatal WINDOWS_ONLY SOURCES ${CMAKE_CURRENT_LIST_DIR}/fatal_win_test.cpp
          LIBS kx_childrun)
  add_dependencies(engine_fatal engine_fatal_child gamedata)
  # The child and the data tree are reached through the d: drive, which maps the build tree.
  file(RELATIVE_PATH childRel ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/engine_fatal_child.exe)
  file(RELATIVE_PATH dataRel ${CMAKE_BINARY_DIR} ${KX_DATA_DIR})
  file(RELATIVE_PATH testsRel ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  set_property(TEST engine_fatal APPEND PROPERTY ENVIRONMENT
    "KX_FATAL_CHILD=d:/${childRel}" "KX_WIN_DATA=d:/${dataRel}" "KX_WIN_TESTS=d:/${testsRel}")
  set_property(TEST engine_startup APPEND PROPERTY ENVIRONMENT "KX_WIN_DATA=d:/${dataRel}")
else()
  kx_test(engine_fatal SOURCES ${CMAKE_CURRENT_LIST_DIR}/fatal_test.cpp LIBS korvex)
endif()
