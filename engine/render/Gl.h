#pragma once

// OpenGL through one header. On a desktop libepoxy resolves desktop GL and GLES entry points
// at run time; a phone build (LW_GLES_ONLY) links OpenGL ES 3.0 directly and uses only its
// API, which is all the renderer calls.
#if defined(LW_GLES_ONLY)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace lw {

// True on a desktop OpenGL context, false on OpenGL ES (always so on a phone build).
inline bool desktopGl() {
#if defined(LW_GLES_ONLY)
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

}  // namespace lw
