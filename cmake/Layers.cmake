# One static library per layer of cmake/LayerTable.cmake, named lw_<layer>.
include(${CMAKE_CURRENT_LIST_DIR}/LayerTable.cmake)

# The CMake targets behind each third-party name of the table. The phone build's, built from
# pinned sources, are set by cmake/AndroidDependencies.cmake.
if(NOT ANDROID)
  set(LW_LIB_json_TARGETS nlohmann_json::nlohmann_json)
  set(LW_LIB_threads_TARGETS Threads::Threads)
  set(LW_LIB_sdl_TARGETS SDL2::SDL2)
  set(LW_LIB_gl_TARGETS PkgConfig::EPOXY)
  set(LW_LIB_openal_TARGETS PkgConfig::OPENAL)
  set(LW_LIB_bullet_TARGETS PkgConfig::BULLET)
  set(LW_LIB_recast_TARGETS lw_recast)
  set(LW_LIB_stb_TARGETS lw_stb)
endif()

# Poisoned copies of the library headers a layer may not use, found before the real ones
# (several live in /usr/include, where no include path keeps them out), so such an include
# stops the compiler with a message that names the rule.
function(lw_layer_guards layer out)
  set(dir ${CMAKE_BINARY_DIR}/layer-guards/${layer})
  lw_layer_allowed_libs(${layer} allowed)
  foreach(lib ${LW_THIRD_PARTY})
    if(lib IN_LIST allowed)
      continue()
    endif()
    lw_library_owners(${lib} owners)
    foreach(h ${LW_LIB_${lib}_POISON})
      file(CONFIGURE OUTPUT ${dir}/${h} CONTENT
        "#error \"${LW_LAYER_${layer}_DIR} may not include <${h}>: ${LW_LIB_${lib}_NAME} belongs to ${owners}, behind its service's own interface\"\n")
    endforeach()
  endforeach()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# Every source file of a layer (its headers too, for the include check).
function(lw_layer_files layer out)
  set(d ${PROJECT_SOURCE_DIR}/${LW_LAYER_${layer}_DIR})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h ${d}/*.hpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# lw_add_layer(layer [EXCLUDE regex...]): the library lw_<layer> from its folder's sources.
function(lw_add_layer layer)
  cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
  set(d ${PROJECT_SOURCE_DIR}/${LW_LAYER_${layer}_DIR})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${d}/*.cpp)
  foreach(x ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${x}")
  endforeach()
  set(t lw_${layer})
  add_library(${t} STATIC ${srcs})
  target_include_directories(${t} PUBLIC ${PROJECT_SOURCE_DIR})
  lw_layer_guards(${layer} guards)
  target_include_directories(${t} BEFORE PRIVATE ${guards})
  foreach(u ${LW_LAYER_${layer}_USES})
    target_link_libraries(${t} PUBLIC lw_${u})
  endforeach()
  foreach(lib ${LW_LAYER_${layer}_LIBS})
    if(lib IN_LIST LW_LAYER_${layer}_EXPORTS)
      target_link_libraries(${t} PUBLIC ${LW_LIB_${lib}_TARGETS})
    else()
      target_link_libraries(${t} PRIVATE ${LW_LIB_${lib}_TARGETS})
    endif()
  endforeach()
  add_dependencies(${t} lw_layer_check)
  lw_target_warnings(${t})
endfunction()

# The include check over every layer, at every build where a source changed: a wrong-way
# include fails the build before anything compiles.
function(lw_add_layer_check)
  set(all)
  foreach(layer ${LW_LAYERS})
    lw_layer_files(${layer} files)
    list(APPEND all ${files})
  endforeach()
  file(GLOB engine_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/*)
  set(stamp ${CMAKE_BINARY_DIR}/layer-check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLW_TREE=${PROJECT_SOURCE_DIR} -DLW_STAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${all} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake ${PROJECT_SOURCE_DIR}/cmake/LayerTable.cmake
    COMMENT "Checking the includes of every layer against cmake/LayerTable.cmake"
    VERBATIM)
  add_custom_target(lw_layer_check ALL DEPENDS ${stamp})
endfunction()
