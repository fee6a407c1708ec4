#include "game/util/HighResScreenshot.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/ScreenCapture.h"

namespace lw {

std::string HighResScreenshot::ScreenShotName(const std::string& localDateTime) {
    return "screenshot_" + localDateTime + ".png";
}

void HighResScreenshot::onUpdate() {
    if (!world().input().getKeyDown(ScreenShotKey)) return;
    std::string folder = ScreenCapture::dataFolder() + "/Screenshots";
    if (!ScreenCapture::folderExists(folder)) ScreenCapture::createFolder(folder);
    // Two shots in the same second share a name: the second replaces the first.
    std::string path = folder + "/" + ScreenShotName(ScreenCapture::localDateTime());
    if (ScreenCapture* capture = ScreenCapture::of(world())) capture->captureScreenshot(path, resolutionMultiplier);
    world().log().info("Screenshot saved to: " + path);
}

}  // namespace lw

LW_REGISTER_AS(lw::HighResScreenshot, HighResScreenshot) {
    t.field("resolutionMultiplier", &lw::HighResScreenshot::resolutionMultiplier);
    t.field("ScreenShotKey", &lw::HighResScreenshot::ScreenShotKey);
}
