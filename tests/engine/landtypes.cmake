# Land items of the sprite modules: block sprites, animations, scenes, movies.
kx_test(engine_landtypes SOURCES ${CMAKE_CURRENT_LIST_DIR}/landtypes_test.cpp
        ${CMAKE_SOURCE_DIR}/tools/datakit/kxformats.cpp LIBS korvex)
target_include_directories(engine_landtypes PRIVATE ${CMAKE_SOURCE_DIR}/tools/datakit
                           ${CMAKE_CURRENT_LIST_DIR})
