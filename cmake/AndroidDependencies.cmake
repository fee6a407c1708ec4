# The phone build's libraries. None is in the NDK, so each is built here from a pinned source
# release, compiled with the same options as our code (add_compile_options at the top level
# reaches these subprojects too: contraction off, so Bullet and Detour do the same arithmetic
# as in any other build made this way). Used only when ANDROID is set.
#
# Each archive is checked against its SHA-256 before anything in it is built. The hashes are
# recorded below by whoever first fetches a release (docs/android.md says how); until then the
# build refuses to download it. FETCHCONTENT_SOURCE_DIR_<NAME> points at an unpacked tree
# instead (checked by hand), which fetches nothing.
include(FetchContent)
if(POLICY CMP0135)
  cmake_policy(SET CMP0135 NEW)  # unpacked files get the time of unpacking
endif()

function(lw_android_dependency name version url sha256)
  string(TOUPPER "${name}" upper)
  set(LW_${upper}_SHA256 "${sha256}" CACHE STRING "SHA-256 of ${url}")
  if(NOT FETCHCONTENT_SOURCE_DIR_${upper} AND NOT LW_${upper}_SHA256 MATCHES "^[0-9a-f]{64}$")
    message(FATAL_ERROR "${name} ${version}: no SHA-256 recorded for ${url}. Download it, check it "
                        "against the release's published checksum or signature, and set LW_${upper}_SHA256 "
                        "(or FETCHCONTENT_SOURCE_DIR_${upper} to a checked, unpacked tree); see docs/android.md.")
  endif()
  FetchContent_Declare(${name} URL "${url}" URL_HASH "SHA256=${LW_${upper}_SHA256}")
endfunction()

# The pins: version, archive, hash.
lw_android_dependency(sdl2 2.30.9
  "https://github.com/libsdl-org/SDL/releases/download/release-2.30.9/SDL2-2.30.9.tar.gz" "")
lw_android_dependency(openal 1.23.1
  "https://github.com/kcat/openal-soft/releases/download/1.23.1/openal-soft-1.23.1.tar.bz2" "")
lw_android_dependency(bullet 3.25
  "https://github.com/bulletphysics/bullet3/archive/refs/tags/3.25.tar.gz" "")
lw_android_dependency(recast 1.6.0
  "https://github.com/recastnavigation/recastnavigation/archive/refs/tags/v1.6.0.tar.gz" "")
lw_android_dependency(json 3.11.3
  "https://github.com/nlohmann/json/releases/download/v3.11.3/json.tar.xz" "")
# stb has no releases: a commit, named here when it is first recorded.
set(LW_STB_COMMIT "" CACHE STRING "The stb commit the phone build uses")
lw_android_dependency(stb "${LW_STB_COMMIT}"
  "https://github.com/nothings/stb/archive/${LW_STB_COMMIT}.tar.gz" "")

# What each project builds of itself: the libraries, nothing else.
set(SDL_SHARED ON CACHE BOOL "" FORCE)        # libSDL2.so, loaded by SDL's activity
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
set(ALSOFT_UTILS OFF CACHE BOOL "" FORCE)     # libopenal.so, beside it
set(ALSOFT_EXAMPLES OFF CACHE BOOL "" FORCE)
set(ALSOFT_INSTALL OFF CACHE BOOL "" FORCE)
set(BUILD_BULLET2_DEMOS OFF CACHE BOOL "" FORCE)
set(BUILD_CPU_DEMOS OFF CACHE BOOL "" FORCE)
set(BUILD_OPENGL3_DEMOS OFF CACHE BOOL "" FORCE)
set(BUILD_EXTRAS OFF CACHE BOOL "" FORCE)
set(BUILD_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(BUILD_PYBULLET OFF CACHE BOOL "" FORCE)
set(BUILD_ENET OFF CACHE BOOL "" FORCE)
set(BUILD_CLSOCKET OFF CACHE BOOL "" FORCE)
set(INSTALL_LIBS OFF CACHE BOOL "" FORCE)
set(USE_GRAPHICAL_BENCHMARK OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_DEMO OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_TESTS OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_EXAMPLES OFF CACHE BOOL "" FORCE)
set(JSON_BuildTests OFF CACHE BOOL "" FORCE)
FetchContent_MakeAvailable(sdl2 openal bullet recast json)
FetchContent_GetProperties(bullet SOURCE_DIR LW_BULLET_SOURCE)
FetchContent_GetProperties(stb)
if(NOT stb_POPULATED)
  FetchContent_Populate(stb)  # headers only: nothing of it to configure
endif()

find_package(Threads REQUIRED)
add_library(lw_bullet INTERFACE)
target_include_directories(lw_bullet SYSTEM INTERFACE "${LW_BULLET_SOURCE}/src")
target_link_libraries(lw_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
add_library(lw_recast INTERFACE)
target_link_libraries(lw_recast INTERFACE DetourCrowd Detour Recast)
add_library(lw_stb INTERFACE)
target_include_directories(lw_stb SYSTEM INTERFACE "${stb_SOURCE_DIR}")
# The renderer on OpenGL ES 3.0 alone, linked directly: libepoxy is not needed there.
add_library(lw_gles INTERFACE)
target_compile_definitions(lw_gles INTERFACE LW_GLES_ONLY)
target_link_libraries(lw_gles INTERFACE GLESv3 EGL)

# The targets behind each third-party name of cmake/LayerTable.cmake, on the phone.
set(LW_LIB_json_TARGETS nlohmann_json::nlohmann_json)
set(LW_LIB_threads_TARGETS Threads::Threads)
set(LW_LIB_sdl_TARGETS SDL2::SDL2 log android)
set(LW_LIB_gl_TARGETS lw_gles)
set(LW_LIB_openal_TARGETS OpenAL)
set(LW_LIB_bullet_TARGETS lw_bullet)
set(LW_LIB_recast_TARGETS lw_recast)
set(LW_LIB_stb_TARGETS lw_stb)

add_library(lw_deps INTERFACE)
target_link_libraries(lw_deps INTERFACE nlohmann_json::nlohmann_json Threads::Threads SDL2::SDL2 OpenAL
  lw_gles lw_bullet lw_recast lw_stb log android)
