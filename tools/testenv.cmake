# Test tools that run on Windows: the child runner and its command.
if(KX_WINDOWS)
  add_library(kx_childrun STATIC ${CMAKE_CURRENT_SOURCE_DIR}/testenv/childrun_win.cpp)
  target_include_directories(kx_childrun PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/testenv)
  target_compile_options(kx_childrun PRIVATE ${KX_WARNINGS})
  add_executable(runbox ${CMAKE_CURRENT_SOURCE_DIR}/testenv/runbox.cpp)
  target_link_libraries(runbox PRIVATE kx_childrun)
endif()

# X tools of the test display, built on the host: the colormap keeper that
# shows the Wine windows' own colours on the 8-bit display, and the screen
# capture that reads the screen as the X server shows it.
if(NOT KX_WINDOWS)
  find_package(X11)
  if(X11_FOUND)
    foreach(tool xcmapkeep xshot)
      add_executable(${tool} ${CMAKE_CURRENT_SOURCE_DIR}/testenv/${tool}.cpp)
      target_compile_options(${tool} PRIVATE ${KX_WARNINGS})
      target_include_directories(${tool} PRIVATE ${X11_INCLUDE_DIR})
      target_link_libraries(${tool} PRIVATE ${X11_LIBRARIES})
    endforeach()
  else()
    message(WARNING "no X11 library for the host build: the test display shows no program colours")
  endif()
endif()
