# nlohmann's JSON headers for the emscripten build. Debian's own package config
# puts /usr/include on the include path, which shadows the toolchain's sysroot
# (its C library headers); this one points at a folder in the build tree that
# holds nothing but a link to nlohmann/. The web preset names this folder as
# nlohmann_json_DIR.
set(stackstead_web_include ${CMAKE_BINARY_DIR}/web-include)
if(NOT EXISTS ${stackstead_web_include}/nlohmann)
  file(MAKE_DIRECTORY ${stackstead_web_include})
  file(CREATE_LINK /usr/include/nlohmann ${stackstead_web_include}/nlohmann SYMBOLIC)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                                ${stackstead_web_include})
endif()
