#include "fuzz/FuzzRegistrations.h"

#include "engine/core/RegistrationList.h"

namespace lw::registration {

void input();
void ui();

// What the fuzz build compiles, registered the way each library's own list does it. The
// renderer's own list names its GL passes, which this build leaves out, so its pieces are
// named one by one.
static void fuzzBuild() {
    input();
    ui();
    LW_COMPONENT(Camera);
    LW_COMPONENT(Light);
    LW_COMPONENT(MeshRenderer);
    LW_COMPONENT(ParticleSystem);
    LW_SERVICE(RenderScene);
    LW_SERVICE(Screen);
    LW_COMPONENT(FuzzProbe);
}

}  // namespace lw::registration

namespace lw::fuzz {

void registerFuzzBuild() {
    static const bool done = (registration::fuzzBuild(), true);
    (void)done;
}

}  // namespace lw::fuzz
