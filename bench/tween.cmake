# The comparison library is header-only (Debian: libtweeny-dev); its headers sit in
# their own folder and include each other by bare name.
find_path(TWEENY_INCLUDE_DIR tweeny.h PATH_SUFFIXES tweeny REQUIRED)
target_include_directories(${target} SYSTEM PRIVATE ${TWEENY_INCLUDE_DIR})
