# libFuzzer targets, one for each kind of outside input the game reads. The fuzz
# preset builds them with clang 14 and everything instrumented
# (-fsanitize=fuzzer-no-link,address,undefined). Each target has a checked-in
# corpus in corpus/<target>/ and a test that runs it over that corpus for a fixed
# number of inputs with a fixed seed: a regression run of seconds, which fails on
# any crash, sanitizer report or broken invariant. The counts differ because one
# input costs from microseconds (a touch script) to tens of milliseconds (the
# village started for console lines); STACKSTEAD_FUZZ_RUNS_SCALE multiplies them.
set(STACKSTEAD_FUZZ_RUNS_SCALE 1 CACHE STRING "Factor on the inputs each fuzz target tries in its regression test")

add_custom_target(fuzz_targets)

function(stackstead_fuzz_target name source lib runs)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${source})
  target_link_libraries(${name} PRIVATE ${lib} stackstead_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE STACKSTEAD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_targets ${name})
  math(EXPR runs "${runs} * ${STACKSTEAD_FUZZ_RUNS_SCALE}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/regress.sh $<TARGET_FILE:${name}>
                   ${CMAKE_CURRENT_LIST_DIR}/corpus/${name} ${runs})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

stackstead_fuzz_target(fuzz_scene_file FuzzSceneFile.cpp game 300)
stackstead_fuzz_target(fuzz_save_store FuzzSaveStore.cpp game 300)
stackstead_fuzz_target(fuzz_settings FuzzSettings.cpp game 3000)
stackstead_fuzz_target(fuzz_console FuzzConsole.cpp stackstead_app 60)
stackstead_fuzz_target(fuzz_save_record FuzzSaveRecord.cpp stackstead_app 60)
stackstead_fuzz_target(fuzz_touch_script FuzzTouchScript.cpp stackstead_app 20000)
