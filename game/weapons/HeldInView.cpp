/*
 * Hangs the object under its view once, at creation.
 */
#include "game/weapons/HeldInView.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace lw {

void HeldInView::onCreate() {
    SceneObject* eye = view.get();
    // The object itself or a descendant is refused as the view, since parenting to it would form a
    // loop.
    if (!eye || eye == &object() || eye->isChildOf(&object())) {
        world().log().warning("[HeldInView] '" + object().path() +
                              "' has no view to be held in; it stays where the scene put it");
        return;
    }
    object().setParent(eye, false);
}

}  // namespace lw

LW_REGISTER_AS(lw::HeldInView, HeldInView) { t.field("view", &lw::HeldInView::view); }
