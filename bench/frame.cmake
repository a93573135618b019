# Drives the whole game from the scene files on disk, as a front end does.
target_link_libraries(${target} PRIVATE stackstead_app)
target_compile_definitions(${target} PRIVATE STACKSTEAD_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
