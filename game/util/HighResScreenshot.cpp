/*
 * On a key press, makes sure the screenshot folder exists, picks a path no earlier shot has taken
 * and asks ScreenCapture for the enlarged picture. A missing data folder or a failed folder
 * creation is logged and ends the attempt.
 */
#include "game/util/HighResScreenshot.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenCapture.h"

namespace lw {

std::string HighResScreenshot::ScreenShotName(const std::string& localDateTime) {
    return "screenshot_" + localDateTime + ".png";
}

std::string HighResScreenshot::FreePath(const std::string& folder, const std::string& name) {
    // Cuts exactly four characters, so `name` must end in an extension of that length, as
    // ScreenShotName's result does.
    std::string stem = name.substr(0, name.size() - 4);  // without ".png"
    std::string path = folder + "/" + name;
    // The disk alone is not enough, as a requested shot may not be written yet. With a.png on disk
    // and a_2.png requested, the result is a_3.png.
    for (int n = 2; ScreenCapture::fileExists(path) || requested_.count(path); ++n)
        path = folder + "/" + stem + "_" + std::to_string(n) + ".png";
    // Recorded before returning, so calling this reserves the path even if no capture follows.
    requested_.insert(path);
    return path;
}

void HighResScreenshot::onUpdate() {
    if (!Input::of(world()).getKeyDown(ScreenShotKey)) return;
    if (world().dataFolder().empty()) {
        world().log().error("Screenshot not saved: there is no data folder to keep it in");
        return;
    }
    std::string folder = world().dataFolder() + "/Screenshots";
    std::string reason;
    if (!ScreenCapture::folderExists(folder) && !ScreenCapture::createFolder(folder, &reason)) {
        // No place to keep pictures is no reason to stop the game.
        world().log().error("Screenshot not saved: cannot create " + folder + ": " + reason);
        return;
    }
    std::string path = FreePath(folder, ScreenShotName(ScreenCapture::localDateTime()));
    if (ScreenCapture* capture = ScreenCapture::of(world())) capture->captureScreenshot(path, resolutionMultiplier);
    world().log().info("Screenshot saved to: " + path);
}

}  // namespace lw

LW_REGISTER_AS(lw::HighResScreenshot, HighResScreenshot) {
    t.field("resolutionMultiplier", &lw::HighResScreenshot::resolutionMultiplier);
    t.field("ScreenShotKey", &lw::HighResScreenshot::ScreenShotKey);
}
