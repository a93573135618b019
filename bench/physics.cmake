# The comparison broad phase (Debian: libbullet-dev), found through pkg-config.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(${target} PRIVATE PkgConfig::BULLET)
