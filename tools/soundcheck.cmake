# The sound checker: a host program that measures recordings of the test
# sound server (tools/testenv/pulse); the Windows tree's listening tests take
# it from the host build, like the data kit.
if(NOT KX_WINDOWS)
  add_library(soundanalysis STATIC ${CMAKE_CURRENT_LIST_DIR}/soundcheck/sound_analysis.cpp)
  target_include_directories(soundanalysis PUBLIC ${CMAKE_CURRENT_LIST_DIR}/soundcheck)
  target_compile_options(soundanalysis PRIVATE ${KX_WARNINGS} -O2)
  add_executable(soundcheck ${CMAKE_CURRENT_LIST_DIR}/soundcheck/soundcheck.cpp)
  target_compile_options(soundcheck PRIVATE ${KX_WARNINGS} -O2)
  target_link_libraries(soundcheck PRIVATE soundanalysis)
endif()
