# The carried stack is game code: the benchmark links the game's components.
target_link_libraries(${target} PRIVATE game)
target_compile_definitions(${target} PRIVATE STACKSTEAD_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
