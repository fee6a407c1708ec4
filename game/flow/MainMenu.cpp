#include "game/flow/MainMenu.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/ads/AdService.h"

namespace lw {

void MainMenu::onEnable() {
    if (AdService* ads = AdService::instance()) ads->LoadBannerAdaptive();
}

void MainMenu::PlayGame() {
    if (AdService* ads = AdService::instance()) ads->HideBannerForGameplay();
    // Nobody waits for the load: the loading indicator of the menu watches it.
    world().scenes().loadAsync(1);
}

void MainMenu::QuitGame() {
    world().requestQuit();
    world().log().info("Game is quitting");
}

}  // namespace lw

LW_REGISTER_AS(lw::MainMenu, MainMenu) {
    t.op("PlayGame", &lw::MainMenu::PlayGame);
    t.op("QuitGame", &lw::MainMenu::QuitGame);
}
