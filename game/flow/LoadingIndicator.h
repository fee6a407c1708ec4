#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class SceneObject;

// Shows its object's children (a "Loading…" label and a spinner) while a scene is being
// loaded in the background, and hides them otherwise.
class LoadingIndicator : public Component {
public:
    // Turned while shown; may be left unset.
    Ref<SceneObject> spinner;
    // Degrees per second of real time, clockwise on screen.
    float spinSpeed = 270.f;

    void onEnable() override;
    void onUpdate() override;

    bool showing() const { return showing_; }

private:
    void show(bool on);
    bool showing_ = true;  // so the first refresh hides children left active in content
};

}  // namespace lw
