#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class Camera;
class NavAgent;

// Debugging aid: a click sends the navigation agent to the ground point under the pointer
// (the screen centre while the cursor is locked to the view), to watch how agents path.
class ClickToMove : public Component {
  public:
    Ref<NavAgent> agent;     // unset: the agent on this object
    Ref<Camera> viewCamera;  // unset: the main camera
    int mouseButton = 0;     // 0 left, 1 right, 2 middle
    float maxDistance = 500.f;
    int groundLayers = ~(1 << 2);  // all but "Ignore Raycast"

    void onUpdate() override;
};

}  // namespace lw
