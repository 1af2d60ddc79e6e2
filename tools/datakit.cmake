# The data kit is a host program; the Windows build takes it from the host
# build (tools/build.sh builds that first) to write its own copy of the tree.
if(NOT KX_WINDOWS)
  file(GLOB DATAKIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/datakit/*.cpp)
  add_executable(datakit ${DATAKIT_SOURCES})
  target_compile_options(datakit PRIVATE ${KX_WARNINGS})
  target_include_directories(datakit PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/datakit)
  target_link_libraries(datakit PRIVATE korvex racer_game)
  set(KX_DATAKIT $<TARGET_FILE:datakit>)
else()
  set(KX_HOST_BUILD_DIR ${CMAKE_SOURCE_DIR}/build/host CACHE PATH
      "Host build tree that holds the data kit and the host test tools")
  set(KX_DATAKIT ${KX_HOST_BUILD_DIR}/tools/datakit)
endif()
add_custom_target(gamedata ALL
  COMMAND ${KX_DATAKIT} ${KX_DATA_DIR}
  COMMENT "Writing the data tree")
if(NOT KX_WINDOWS)
  add_dependencies(gamedata datakit)
endif()
