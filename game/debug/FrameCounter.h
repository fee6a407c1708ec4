#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace lw {

class Text;

// A corner read-out of the frame time and rate, smoothed so it can be read, for checking how
// a scene runs. The key switches it on and off; the player's setting sets `shown`, and the
// content setting "debug.frameCounter" (true or false), when present, decides over both
// whether it shows when the scene starts.
class FrameCounter : public Component {
  public:
    Ref<Text> label;  // a label under this object, written while shown
    KeyCode toggleKey = KeyCode::F3;
    bool shown = true;
    float smoothing = 0.1f;  // share of each new frame in the running average

    void onStart() override;
    void onUpdate() override;

    // "16.7 ms (60 fps)" for a frame of `seconds`.
    static std::string textFor(float seconds);
    float smoothedSeconds() const { return average_; }
    // Shown or hidden now (the player's settings do this).
    void setShown(bool on) { show(on); }

  private:
    void show(bool on);

    float average_ = 0.f;
};

}  // namespace lw
