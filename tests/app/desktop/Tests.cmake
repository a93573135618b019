# The window program's own test program: its pieces, and screenshots of the
# village taken under a virtual display.
if(TARGET stackstead)
  file(GLOB desktop_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(app_desktop_tests ${desktop_test_srcs})
  target_link_libraries(app_desktop_tests PRIVATE stackstead_desktop GTest::gtest GTest::gtest_main
                                                  stackstead_warnings)
  target_include_directories(app_desktop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(app_desktop_tests PRIVATE STACKSTEAD_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                       STACKSTEAD_DESKTOP_PROGRAM="$<TARGET_FILE:stackstead>")
  add_dependencies(app_desktop_tests stackstead)
  # One virtual display at a time: parallel xvfb-run -a calls can pick the same one.
  # The software rasteriser draws every frame of a scripted run (the gallery draws
  # only its pictures); on a busy two-core machine the screenshots take minutes,
  # hence the long limit.
  gtest_discover_tests(app_desktop_tests WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES RESOURCE_LOCK virtual_display TIMEOUT 900)
endif()
