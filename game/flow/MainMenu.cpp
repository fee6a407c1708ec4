/*
 * Handles the main menu's actions: enabling it requests the banner, Play hides the banner and
 * starts the load, and the other two pass to the world and the pause cards.
 */
#include "game/flow/MainMenu.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/ads/AdService.h"
#include "game/flow/PauseMenu.h"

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

void MainMenu::OpenSettings() {
    // Nothing opens without a GameSettings or while something else holds the world.
    if (PauseMenu* menu = PauseMenu::of(world())) menu->openSettings();
}

}  // namespace lw

LW_REGISTER_AS(lw::MainMenu, MainMenu) {
    t.op("PlayGame", &lw::MainMenu::PlayGame);
    t.op("QuitGame", &lw::MainMenu::QuitGame);
    t.op("OpenSettings", &lw::MainMenu::OpenSettings);
}
