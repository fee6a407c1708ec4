#include "app/Registrations.h"

#include <mutex>

// Each library's list, in its Registrations.cpp.
namespace lw::registration {
void input();
void physics();
void nav();
void anim();
void audio();
void ui();
void render();
void ads();
void kits();
void game();
}  // namespace lw::registration

namespace lw {

void registerAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Services of equal order install in the order they were registered: keep the
        // layer order (audio before the UI).
        registration::input();
        registration::physics();
        registration::nav();
        registration::anim();
        registration::audio();
        registration::ui();
        registration::render();
        registration::ads();
        registration::kits();
        registration::game();
    });
}

}  // namespace lw
