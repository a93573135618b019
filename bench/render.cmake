# The window program's renderers, built here against the stub GL in render.cpp
# instead of the driver, so that only their own work is measured.
if(TARGET stackstead_desktop)
  set(desktop ${PROJECT_SOURCE_DIR}/app/desktop)
  target_sources(${target} PRIVATE ${desktop}/SceneRenderer.cpp ${desktop}/UiRenderer.cpp ${desktop}/ShadowMap.cpp
                                   ${desktop}/GlProgram.cpp ${desktop}/PrimitiveMesh.cpp ${desktop}/FontAtlas.cpp)
  target_include_directories(${target} SYSTEM PRIVATE ${STACKSTEAD_STB_DIR} ${STACKSTEAD_GLES3_DIR})
  target_link_libraries(${target} PRIVATE stackstead_app)
  target_compile_definitions(${target} PRIVATE STACKSTEAD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
else()
  set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
