# Every library the engine drives, found once. Each engine layer links the ones its row of
# cmake/LayerTable.cmake names, privately, so the game never sees a library header.
# A phone build has none of them on its system: they are built from pinned sources.
if(ANDROID)
  include(${CMAKE_CURRENT_LIST_DIR}/AndroidDependencies.cmake)
  return()
endif()
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)

add_library(lw_recast INTERFACE)
target_include_directories(lw_recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(lw_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

add_library(lw_stb INTERFACE)
target_include_directories(lw_stb INTERFACE ${STB_INCLUDE_DIR})

# All of them at once, for the tests and tools that drive a library directly (the SDL
# event translation, a picture's pixels). No layer links this.
add_library(lw_deps INTERFACE)
target_link_libraries(lw_deps INTERFACE
  nlohmann_json::nlohmann_json Threads::Threads
  PkgConfig::BULLET PkgConfig::EPOXY PkgConfig::OPENAL SDL2::SDL2 lw_recast lw_stb)
