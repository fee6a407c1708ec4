#pragma once

#include "engine/core/Component.h"

namespace lw {

// Removes its object (with its children) a fixed game time after the object's first frame;
// temporary effects carry it so they clean up after themselves.
class SelfDestroyed : public Component {
public:
    float timeForDestruction = 0.f;

    void onStart() override;
};

}  // namespace lw
