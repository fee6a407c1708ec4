# The layers of the code and the only edges allowed between them. One table serves the build
# (each layer's library links what its row names: the layers below PUBLICly, since headers
# include headers, and the third-party libraries PRIVATEly) and the include check run at
# every build (cmake/CheckLayers.cmake), so the two can never disagree.
#
#   LW_LAYER_<layer>_DIR    the folder of its sources
#   LW_LAYER_<layer>_USES   the layers it may include and links
#   LW_LAYER_<layer>_LIBS   the third-party libraries it drives, linked privately
#   LW_LAYER_<layer>_EXPORTS  third-party libraries its headers show (for those above too)
#
# A layer may include the headers of its own folder, of the layers it uses, and of the
# libraries it drives or that a layer below it exports. Anything else in the table (an upper
# layer, another service's library) fails the build with the file and line.

set(LW_LAYERS core input physics nav anim audio ui render ads kits game platform app)

# Scene objects, components, the frame, content and the registries. The content format
# (nlohmann-json) is part of its interface: field codecs and settings are JSON.
set(LW_LAYER_core_DIR engine/core)
set(LW_LAYER_core_USES)
set(LW_LAYER_core_LIBS json threads)
set(LW_LAYER_core_EXPORTS json)

set(LW_LAYER_input_DIR engine/input)
set(LW_LAYER_input_USES core)
set(LW_LAYER_input_LIBS sdl)

set(LW_LAYER_physics_DIR engine/physics)
set(LW_LAYER_physics_USES core)
set(LW_LAYER_physics_LIBS bullet)

# The navmesh is built from the colliders of the level.
set(LW_LAYER_nav_DIR engine/nav)
set(LW_LAYER_nav_USES core physics)
set(LW_LAYER_nav_LIBS recast)

set(LW_LAYER_anim_DIR engine/anim)
set(LW_LAYER_anim_USES core)
set(LW_LAYER_anim_LIBS)

set(LW_LAYER_audio_DIR engine/audio)
set(LW_LAYER_audio_USES core)
set(LW_LAYER_audio_LIBS openal)

# The UI paints its elements as draw commands into the renderer's painter and reads the
# screen's size from it; the renderer knows nothing of the UI.
set(LW_LAYER_ui_DIR engine/ui)
set(LW_LAYER_ui_USES core input render)
set(LW_LAYER_ui_LIBS)

# The window turns SDL's events into the input devices' feed.
set(LW_LAYER_render_DIR engine/render)
set(LW_LAYER_render_USES core input)
set(LW_LAYER_render_LIBS sdl gl stb)

# The ad network: its worker thread answers through the main-thread queue; banners and
# full-screen cards are drawn as a screen layer and read the screen's size.
set(LW_LAYER_ads_DIR engine/ads)
set(LW_LAYER_ads_USES core input render)
set(LW_LAYER_ads_LIBS threads)

set(LW_LAYER_kits_DIR kits)
set(LW_LAYER_kits_USES core input physics ui render)
set(LW_LAYER_kits_LIBS)

set(LW_LAYER_game_DIR game)
set(LW_LAYER_game_USES core input physics nav anim audio ui render ads kits)
set(LW_LAYER_game_LIBS)

# Where the platform keeps the player's files and the shipped content (SDL's paths).
set(LW_LAYER_platform_DIR engine/platform)
set(LW_LAYER_platform_USES core)
set(LW_LAYER_platform_LIBS sdl)

# The program: flags, the loop, the input script, and the start-up registration of every
# library's list.
set(LW_LAYER_app_DIR app)
set(LW_LAYER_app_USES core input physics nav anim audio ui render ads kits game platform)
set(LW_LAYER_app_LIBS)

# Third-party libraries: the headers that belong to each (regular expressions over the path
# written in #include <...>), and the headers a layer that may not use it finds poisoned.
set(LW_LIB_json_HEADERS "^nlohmann/")
set(LW_LIB_threads_HEADERS "^$")
set(LW_LIB_sdl_HEADERS "^SDL[A-Za-z0-9_]*\\.h$|^SDL2/")
set(LW_LIB_gl_HEADERS "^(epoxy|GL|GLES|GLES2|GLES3|EGL|KHR)/")
set(LW_LIB_openal_HEADERS "^(AL|OpenAL)/")
set(LW_LIB_bullet_HEADERS "^bt[A-Za-z0-9_]*\\.h$|^(Bullet[A-Za-z]*|LinearMath|bullet)/")
set(LW_LIB_recast_HEADERS "^(Recast|Detour|DetourCrowd|DetourTileCache|DebugDraw|RecastDebugDraw|DetourDebugDraw)[A-Za-z0-9_]*\\.h$|^recastnavigation/")
set(LW_LIB_stb_HEADERS "^stb_[A-Za-z0-9_]*\\.h$|^stb/")
set(LW_THIRD_PARTY json threads sdl gl openal bullet recast stb)

set(LW_LIB_sdl_NAME "SDL")
set(LW_LIB_gl_NAME "OpenGL")
set(LW_LIB_openal_NAME "OpenAL")
set(LW_LIB_bullet_NAME "Bullet")
set(LW_LIB_recast_NAME "Recast/Detour")
set(LW_LIB_stb_NAME "stb")
set(LW_LIB_json_NAME "nlohmann-json")
set(LW_LIB_threads_NAME "threads")

set(LW_LIB_sdl_POISON SDL.h SDL_events.h SDL_video.h SDL_opengl.h SDL_gamecontroller.h SDL2/SDL.h)
set(LW_LIB_gl_POISON epoxy/gl.h GL/gl.h GL/glext.h GLES3/gl3.h GLES2/gl2.h EGL/egl.h)
set(LW_LIB_openal_POISON AL/al.h AL/alc.h AL/alext.h)
set(LW_LIB_bullet_POISON btBulletDynamicsCommon.h btBulletCollisionCommon.h bullet/btBulletDynamicsCommon.h
    BulletCollision/CollisionDispatch/btGhostObject.h LinearMath/btVector3.h)
set(LW_LIB_recast_POISON Recast.h DetourNavMesh.h DetourNavMeshQuery.h DetourNavMeshBuilder.h DetourCrowd.h
    recastnavigation/Recast.h recastnavigation/DetourNavMesh.h)
set(LW_LIB_stb_POISON stb_truetype.h stb_image.h stb_image_write.h stb/stb_truetype.h)

# The layers a layer reaches, itself and everything below it, in `out`.
function(lw_layer_closure layer out)
  set(seen ${layer})
  set(todo ${LW_LAYER_${layer}_USES})
  while(todo)
    list(POP_FRONT todo l)
    if(NOT l IN_LIST seen)
      list(APPEND seen ${l})
      list(APPEND todo ${LW_LAYER_${l}_USES})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The third-party libraries a layer may include: its own, and what the layers it reaches export.
function(lw_layer_allowed_libs layer out)
  lw_layer_closure(${layer} reach)
  set(libs ${LW_LAYER_${layer}_LIBS})
  foreach(l ${reach})
    list(APPEND libs ${LW_LAYER_${l}_EXPORTS})
  endforeach()
  list(REMOVE_DUPLICATES libs)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# The folders of the layers that drive a third-party library, joined for a message.
function(lw_library_owners lib out)
  set(owners)
  foreach(l ${LW_LAYERS})
    if(lib IN_LIST LW_LAYER_${l}_LIBS)
      list(APPEND owners ${LW_LAYER_${l}_DIR})
    endif()
  endforeach()
  list(JOIN owners " and " owners)
  set(${out} "${owners}" PARENT_SCOPE)
endfunction()
