# The race game. racer_game: the game's portable logic (data files, loaders,
# settings, language texts, bitmap slots), built in both trees; *_win.cpp /
# *_host.cpp are the platform sides chosen by the build. racer.exe (Windows
# only): the shell and the main sequence on top.
set(RACER_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_slots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/circprm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language.cpp)
if(KX_WINDOWS)
  list(APPEND RACER_GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_win.cpp)
else()
  list(APPEND RACER_GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_host.cpp)
endif()
add_library(racer_game STATIC ${RACER_GAME_SOURCES})
target_include_directories(racer_game PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(racer_game PRIVATE ${KX_WARNINGS})
target_link_libraries(racer_game PUBLIC korvex)

if(KX_WINDOWS)
  add_executable(racer WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/shell_win.cpp)
  target_compile_options(racer PRIVATE ${KX_WARNINGS})
  target_link_libraries(racer PRIVATE racer_game korvex winmm gdi32 user32)
endif()
