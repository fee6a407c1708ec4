/*
 * Polls the world's current background load each frame and switches the child objects when the
 * answer changes. Only the children are toggled, never the indicator's own object, so it can go on
 * polling while hidden.
 */
#include "game/flow/LoadingIndicator.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace lw {

namespace {
bool loadRunning(World& w) {
    auto op = w.scenes().currentAsyncLoad();
    return op && !op->isDone();
}
}  // namespace

// Unconditional, unlike onUpdate, so the children match the load state even if showing_ already
// agrees.
void LoadingIndicator::onEnable() { show(loadRunning(world())); }

void LoadingIndicator::onUpdate() {
    bool running = loadRunning(world());
    if (running != showing_) show(running);
    // Real time: the load does not care about a frozen game clock.
    if (showing_)
        if (SceneObject* s = spinner.get()) s->transform().rotate({0.f, 0.f, -spinSpeed * world().time().realDeltaTime()});
}

void LoadingIndicator::show(bool on) {
    showing_ = on;
    for (SceneObject* c : object().children()) c->setActive(on);
}

}  // namespace lw

LW_REGISTER_AS(lw::LoadingIndicator, LoadingIndicator) {
    t.field("spinner", &lw::LoadingIndicator::spinner);
    t.field("spinSpeed", &lw::LoadingIndicator::spinSpeed);
}
