# The game's floors hold at compile time: a folder that includes a header of a
# folder it does not link does not compile, and the compiler names the header.
# Each case is a one-line probe outside the build (built only by its test) that
# sees the headers exactly as the folder's own sources do: the folder's library
# and everything that library links. The cases that must build show that a probe
# fails for its include and not for its set-up.
#   folder | header it includes | fails or builds
set(floor_cases
  "core|game/flow/GameManager.h|fails"
  "effects|game/flow/AudioManager.h|fails"
  "flow|game/persistence/Save.h|fails"
  "player|game/defence/EnemySpawner.h|fails"
  "player|game/defence/PathFollow.h|fails"
  "resources|game/economy/Builder.h|fails"
  "resources|game/defence/Ammo.h|fails"
  "economy|game/persistence/Save.h|fails"
  "economy|game/defence/EnemySpawner.h|fails"
  "defence|game/onboarding/OnboardingManager.h|fails"
  "defence|game/persistence/Save.h|fails"
  "onboarding|game/persistence/Save.h|fails"
  "persistence|game/RegisterGame.h|fails"
  "player|game/flow/GameManager.h|builds"
  "defence|game/economy/BuilderUIGrid.h|builds"
  "persistence|game/onboarding/OnboardingManager.h|builds")

# The folders link imported targets found in their own directory.
find_package(nlohmann_json 3 REQUIRED)

set(probe_dir ${CMAKE_CURRENT_BINARY_DIR}/floors)
foreach(case ${floor_cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 folder)
  list(GET fields 1 header)
  list(GET fields 2 expect)
  get_filename_component(header_name ${header} NAME_WE)
  set(probe floor_probe_${folder}_${header_name})
  file(CONFIGURE OUTPUT ${probe_dir}/${probe}.cpp CONTENT "#include \"${header}\"\n")
  add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${probe_dir}/${probe}.cpp)
  target_link_libraries(${probe} PRIVATE game_${folder} $<TARGET_PROPERTY:game_${folder},LINK_LIBRARIES>)
  set(test Floors.${folder}_includes_${header_name}_${expect})
  add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
  # The probes share the build tree, which one build at a time may use.
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK build_tree LABELS floors)
  if(expect STREQUAL "fails")
    string(REPLACE "." "\\." header_regex ${header})
    # g++: "game/x/Y.h: No such file or directory"; clang: "'game/x/Y.h' file not found".
    set_tests_properties(${test} PROPERTIES PASS_REGULAR_EXPRESSION
                                            "${header_regex}: No such file or directory|'${header_regex}' file not found")
  endif()
endforeach()
