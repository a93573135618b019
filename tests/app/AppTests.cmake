# The programs' shared start-up, driven against the real scene files. A front end
# with tests of its own adds tests/app/<front end>/Tests.cmake.
file(GLOB app_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp)
if(app_test_srcs AND TARGET stackstead_app)
  add_executable(app_tests ${app_test_srcs})
  target_link_libraries(app_tests PRIVATE stackstead_app GTest::gtest GTest::gtest_main stackstead_warnings)
  target_include_directories(app_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(app_tests PRIVATE STACKSTEAD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(app_tests WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
endif()
file(GLOB app_front_end_tests ${CMAKE_CURRENT_SOURCE_DIR}/app/*/Tests.cmake)
foreach(f ${app_front_end_tests})
  include(${f})
endforeach()
# The scripted player's tests (tests/app/BotTest.cpp) drive its library.
if(TARGET app_tests)
  target_link_libraries(app_tests PRIVATE stackstead_bot)
endif()
