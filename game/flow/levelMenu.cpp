#include "game/flow/levelMenu.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/ads/AdService.h"
#include "game/flow/GameManager.h"

namespace lw {

namespace {
constexpr const char* kLockName = "Lock";
}

void levelMenu::onCreate() {
    buttonstoArray();
    UpdateLevelButtons();
}

void levelMenu::onEnable() {
    UpdateLevelButtons();
    if (AdService* ads = AdService::instance()) ads->LoadBannerAdaptive();
}

void levelMenu::buttonstoArray() {
    Buttons.clear();
    SceneObject* container = levelButtons.get();
    if (!container) return;
    int n = container->childCount();
    Buttons.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) Buttons[static_cast<size_t>(i)] = container->child(i)->getComponent<Button>();
}

void levelMenu::UpdateLevelButtons() {
    int unlocked = GameManager::storedUnlockedLevel(world().prefs());
    for (size_t i = 0; i < Buttons.size(); ++i) {
        Button* b = Buttons[i].get();
        if (!b) continue;
        b->interactable = static_cast<int>(i) < unlocked;
        // A locked level shows its padlock; content without one just looks disabled.
        if (SceneObject* lock = b->object().find(kLockName)) lock->setActive(!b->interactable);
    }
}

void levelMenu::openLevel(int levelId) {
    if (AdService* ads = AdService::instance()) ads->HideBannerForGameplay();
    if (GameManager* gm = GameManager::I.get()) gm->LoadLevel(levelId);
}

void levelMenu::ResetProgress() {
    world().prefs().setInt(GameManager::UnlockedKey, 1);
    world().prefs().save();
    world().log().info("[levelMenu] Progress direset → hanya Level 1 terbuka.");
    UpdateLevelButtons();
}

void levelMenu::BackToMainMenu() {
    if (world().scenes().canBeLoaded("MainMenu")) world().scenes().load("MainMenu");
    else world().log().error("[levelMenu] Scene 'MainMenu' is not in the build list.");
}

}  // namespace lw

LW_REGISTER_AS(lw::levelMenu, levelMenu) {
    t.field("Buttons", &lw::levelMenu::Buttons);
    t.field("levelButtons", &lw::levelMenu::levelButtons);
    t.op("openLevel", &lw::levelMenu::openLevel);
    t.op("ResetProgress", &lw::levelMenu::ResetProgress);
    t.op("BackToMainMenu", &lw::levelMenu::BackToMainMenu);
}
