# The window program's own test program: its pieces, and screenshots of the
# village taken under a virtual display.
if(TARGET stackstead)
  file(GLOB desktop_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(app_desktop_tests ${desktop_test_srcs})
  target_link_libraries(app_desktop_tests PRIVATE stackstead_desktop GTest::gtest GTest::gtest_main
                                                  stackstead_warnings)
  target_include_directories(app_desktop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # The gallery's contact sheets are drawn into the build folder, to be looked at.
  target_compile_definitions(
    app_desktop_tests PRIVATE STACKSTEAD_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                              STACKSTEAD_DESKTOP_PROGRAM="$<TARGET_FILE:stackstead>"
                              STACKSTEAD_GALLERY_SHEETS="${CMAKE_CURRENT_BINARY_DIR}/gallery-sheets")
  add_dependencies(app_desktop_tests stackstead stackstead-sheet)

  # One virtual display for the whole run: started before the first window test
  # and stopped after the last, whichever of them the run selects. The tests read
  # its name from the file (VirtualDisplay.h); they draw in windows of their own
  # on it side by side.
  set(display_file ${CMAKE_CURRENT_BINARY_DIR}/virtual-display)
  set(display_script ${CMAKE_CURRENT_LIST_DIR}/virtual-display)
  add_test(NAME VirtualDisplay.Start COMMAND ${display_script} start ${display_file})
  add_test(NAME VirtualDisplay.Stop COMMAND ${display_script} stop ${display_file})
  set_tests_properties(VirtualDisplay.Start PROPERTIES FIXTURES_SETUP virtual_display TIMEOUT 180)
  set_tests_properties(VirtualDisplay.Stop PROPERTIES FIXTURES_CLEANUP virtual_display)
  # The software rasteriser draws every frame of a scripted run (the gallery draws
  # only its pictures); on a busy two-core machine the screenshots take minutes,
  # hence the long limit.
  gtest_discover_tests(
    app_desktop_tests WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES FIXTURES_REQUIRED virtual_display ENVIRONMENT STACKSTEAD_TEST_DISPLAY_FILE=${display_file} TIMEOUT 900)
endif()
