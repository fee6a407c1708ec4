#include "engine/render/Screen.h"

#include <memory>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"

namespace lw {

void Screen::setSize(int w, int h) {
    // A minimised window reports 0: keep the last usable size so no division goes to zero.
    if (w > 0 && h > 0) {
        width_ = w;
        height_ = h;
    }
}

Vec2 Screen::size(World& world) {
    if (const Screen* s = world.service<Screen>())
        return {static_cast<float>(s->width()), static_cast<float>(s->height())};
    return {static_cast<float>(kHeadlessWidth), static_cast<float>(kHeadlessHeight)};
}

}  // namespace lw

// The window opens before the services are installed: start at its size, so layout done while
// the first scene loads already fits it.
LW_REGISTER_SERVICE(Screen, 10, [](lw::World& w) {
    auto& s = w.addService(std::make_unique<lw::Screen>());
    if (const lw::Window* win = w.service<lw::Window>()) s.setSize(win->drawableWidth(), win->drawableHeight());
});
