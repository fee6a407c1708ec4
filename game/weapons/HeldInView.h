#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class SceneObject;

// Puts its object (the level's weapon slots) under the player's view, keeping the pose the
// scene gave it as the pose in front of the eye, so the guns in hand turn with the look. The
// player is a template each level places whole; the guns differ per level, so they are placed
// beside the player and mounted here when the level starts.
class HeldInView : public Component {
  public:
    Ref<SceneObject> view;  // normally the player's camera

    void onCreate() override;
};

}  // namespace lw
