#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/zombies/ZombieHand.h"

namespace lw::test {

// Stands in for the player's contact handling: notes every zombie hand that starts a
// trigger contact with the player's collider, and when.
class HandContactProbe : public Component {
public:
    struct Hit {
        double time;
        int damage;
        SceneObject* hand;
    };
    std::vector<Hit> hits;
    void onTriggerEnter(Collider& other) override {
        if (!other.object().compareTag("ZombieHand")) return;
        auto* hand = other.getComponent<ZombieHand>();
        hits.push_back({world().time().time(), hand ? hand->damage : -1, &other.object()});
    }
};

}  // namespace lw::test
