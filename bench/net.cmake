# Lock-step round trip of one frame over the TCP transport, a host and three
# clients on 127.0.0.1 (Windows build, under Wine:
# tools/testenv/wine-run <build>/win/bench/net_bench.exe).
if(KX_WINDOWS)
  add_executable(net_bench ${CMAKE_CURRENT_LIST_DIR}/net_bench.cpp)
  target_compile_options(net_bench PRIVATE ${KX_WARNINGS} -O2)
  target_link_libraries(net_bench PRIVATE racer_net_win)
  set_target_properties(net_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
