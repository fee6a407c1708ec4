#pragma once

#include <set>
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
    // `folder`/`name`, or with "_2", "_3", ... before ".png" when that file exists or was
    // already asked for: two shots in one second must not overwrite each other.
    std::string FreePath(const std::string& folder, const std::string& name);

private:
    std::set<std::string> requested_;  // captured at the end of the frame, not on disk yet
};

}  // namespace lw
