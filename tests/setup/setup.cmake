# Installer tests: the portable core in both trees; the real setup.exe end to
# end under Wine.
kx_test(setup_lzh SOURCES ${CMAKE_CURRENT_LIST_DIR}/lzh_test.cpp LIBS setup_core pakmake_lib)
kx_test(setup_package SOURCES ${CMAKE_CURRENT_LIST_DIR}/package_test.cpp LIBS setup_core pakmake_lib)
kx_test(setup_wizard SOURCES ${CMAKE_CURRENT_LIST_DIR}/wizard_test.cpp LIBS setup_core)

if(KX_WINDOWS)
  add_executable(setup_e2e ${CMAKE_CURRENT_LIST_DIR}/e2e_test.cpp)
  target_compile_options(setup_e2e PRIVATE ${KX_WARNINGS})
  target_include_directories(setup_e2e PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/setup/win)
  target_link_libraries(setup_e2e PRIVATE pakmake_lib kx_childrun shell32 advapi32 comctl32
                        GTest::gmock GTest::gtest_main)
  add_dependencies(setup_e2e setup pegstub fakedde)
  kx_wine_test(setup_e2e COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_e2e.sh $<TARGET_FILE:setup_e2e>
               LOCK setup_e2e display)
  # The driver reaches the programs and its scratch directory through d:.
  set_property(TEST setup_e2e APPEND PROPERTY ENVIRONMENT
    "KX_SETUP_EXE=d:/setup/setup.exe"
    "KX_PEGSTUB_EXE=d:/tools/pegstub.exe"
    "KX_FAKEDDE_EXE=d:/tools/fakedde.exe"
    "KX_SETUP_WORK=d:/tests/setup_e2e_work")
endif()
