#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"

namespace lw {

// Saves an enlarged screenshot when a key is pressed, into "Screenshots" under the
// application's data folder, named after the local time.
class HighResScreenshot : public Component {
public:
    int resolutionMultiplier = 2;
    KeyCode ScreenShotKey = KeyCode::Space;

    void onUpdate() override;

    // "screenshot_" + "yyyy-MM-dd-HH-mm-ss" + ".png"
    static std::string ScreenShotName(const std::string& localDateTime);
};

}  // namespace lw
