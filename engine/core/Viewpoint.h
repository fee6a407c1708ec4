#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/CreationOrder.h"
#include "engine/core/SceneObject.h"

namespace lw {

class World;

// Where the scene is seen and heard from; the renderer's camera is one. The core picks the
// main one, so a service that follows the eye (the sound listener) reads its pose without
// knowing the renderer. Viewpoints join their world's list while enabled, so the pick is a
// walk over the few viewpoints there are, not over the scene.
class Viewpoint : public Component, public CreationOrder {
public:
    static constexpr const char* kMainTag = "MainCamera";

    // The first active viewpoint tagged "MainCamera", else the first active one; null if none.
    static Viewpoint* main(World& world);

    void onEnable() override;
    void onDisable() override;

protected:
    // The same choice among the viewpoints of one kind, in creation order.
    template <class T>
    static T* pickMain(const std::vector<T*>& candidates) {
        T* first = nullptr;
        for (T* c : candidates) {
            if (!c->isActiveAndEnabled()) continue;
            if (c->object().compareTag(kMainTag)) return c;
            if (!first) first = c;
        }
        return first;
    }
};

}  // namespace lw
