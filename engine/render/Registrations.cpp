#include "engine/core/RegistrationList.h"

// This library's registration list: cameras, meshes, lights and particles. Called once at start-up;
// a new component, state behaviour or service of the library gets its line here.
namespace lw::registration {

void render() {
    LW_COMPONENT(Camera);
    LW_COMPONENT(Light);
    LW_COMPONENT(MeshRenderer);
    LW_COMPONENT(ParticleSystem);
    LW_SERVICE(RenderScene);
    LW_SERVICE(Renderer);
    LW_SERVICE(Screen);
    LW_SERVICE(ScreenCapture);
}

}  // namespace lw::registration
