/*
 * Runs the level select: the children of one container become the level buttons by position, and
 * the stored unlocked level decides which of them can be pressed. A refused press writes a hint
 * and shakes that button, while a per-frame countdown fades the shake and then restores the label.
 * The button array has to be built before the locks are refreshed, as each refresh walks it.
 */
#include "game/flow/levelMenu.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/core/DetMath.h"
#include "engine/core/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectElement.h"
#include "engine/ui/Text.h"
#include "game/ads/AdService.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenu.h"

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
    if (Text* t = lockedHint.get()) hintText_ = t->text;
    if (AdService* ads = AdService::instance()) ads->LoadBannerAdaptive();
}

void levelMenu::buttonstoArray() {
    Buttons.clear();
    SceneObject* container = levelButtons.get();
    if (!container) return;
    int n = container->childCount();
    Buttons.resize(static_cast<size_t>(n));
    // Slots follow the child order, so a child without a Button leaves a null entry and the levels
    // after it keep their numbers.
    for (int i = 0; i < n; ++i) Buttons[static_cast<size_t>(i)] = container->child(i)->getComponent<Button>();
    // A locked level pressed (a tap, or Enter on it in the focus ring) answers.
    Ref<levelMenu> self(this);
    // The listener holds a Ref and looks the menu up at each press, so one that comes after the
    // menu is gone does nothing.
    for (int i = 0; i < n; ++i)
        if (Button* b = Buttons[static_cast<size_t>(i)].get())
            b->addRefusedListener([self, i] {
                if (levelMenu* menu = self.get()) menu->answerLocked(i + 1);
            });
}

void levelMenu::UpdateLevelButtons() {
    int unlocked = GameManager::storedUnlockedLevel(world().prefs());
    for (size_t i = 0; i < Buttons.size(); ++i) {
        Button* b = Buttons[i].get();
        if (!b) continue;
        // With 3 unlocked, indexes 0 to 2 are interactable and level 4, at index 3, stays locked.
        b->interactable = static_cast<int>(i) < unlocked;
        // A locked level shows its padlock; content without one just looks disabled.
        if (SceneObject* lock = b->object().find(kLockName)) lock->setActive(!b->interactable);
    }
}

void levelMenu::answerLocked(int level) {
    const std::string line = format("Clear level {0} first", level - 1);
    world().log().info("[levelMenu] " + line);
    if (Text* t = lockedHint.get()) t->text = line;
    // The last shaken button goes home first: pressed again in mid-shake, the same button would
    // otherwise have its shifted position saved as its home.
    if (SceneObject* was = shaking_.get())
        if (RectElement* r = was->getComponent<RectElement>()) r->anchoredPosition = shakeHome_;
    shaking_ = nullptr;
    if (Button* b = Buttons[static_cast<size_t>(level - 1)].get())
        if (RectElement* r = b->object().getComponent<RectElement>()) {
            shaking_ = Ref<SceneObject>(&b->object());
            shakeHome_ = r->anchoredPosition;
        }
    answerLeft_ = lockedHintSeconds;
}

void levelMenu::onUpdate() {
    if (answerLeft_ <= 0.f) return;
    // Real time: the menus run at any time scale.
    answerLeft_ -= world().time().realDeltaTime();
    const float shakeFor = 0.4f, gone = lockedHintSeconds - answerLeft_;
    if (SceneObject* o = shaking_.get())
        if (RectElement* r = o->getComponent<RectElement>()) {
            // The swing shrinks evenly over the first 0.4 s: with 0.1 s gone it is 14 * 0.75 =
            // 10.5. After that it is zero, which puts the button exactly on its home while the
            // hint stays up.
            const float amplitude = gone < shakeFor ? 14.f * (1.f - gone / shakeFor) : 0.f;
            r->anchoredPosition = shakeHome_ + Vec2{amplitude * DetMath::sin(gone * 60.f), 0.f};
        }
    // Reached once per answer, as the next update returns early on the spent countdown.
    if (answerLeft_ <= 0.f)
        if (Text* t = lockedHint.get()) t->text = hintText_;
}

void levelMenu::openLevel(int levelId) {
    if (AdService* ads = AdService::instance()) ads->HideBannerForGameplay();
    if (GameManager* gm = GameManager::I.get()) gm->LoadLevel(levelId);
}

void levelMenu::ResetProgress() {
    world().prefs().setInt(GameManager::UnlockedKey, 1);
    world().prefs().save();
    world().log().info("[levelMenu] Progress direset → hanya Level 1 terbuka.");
    // The refresh reads the unlocked level back from the prefs, so it has to follow the write.
    UpdateLevelButtons();
}

void levelMenu::AskResetProgress() {
    if (PauseMenu* cards = PauseMenu::of(world())) cards->askResetProgress();
    else ResetProgress();  // a world without the cards (a tool) has nobody to ask
}

void levelMenu::BackToMainMenu() {
    if (world().scenes().canBeLoaded("MainMenu")) world().scenes().load("MainMenu");
    else world().log().error("[levelMenu] Scene 'MainMenu' is not in the build list.");
}

}  // namespace lw

LW_REGISTER_AS(lw::levelMenu, levelMenu) {
    t.field("Buttons", &lw::levelMenu::Buttons);
    t.field("levelButtons", &lw::levelMenu::levelButtons);
    t.field("lockedHint", &lw::levelMenu::lockedHint);
    t.field("lockedHintSeconds", &lw::levelMenu::lockedHintSeconds);
    t.op("openLevel", &lw::levelMenu::openLevel);
    t.op("ResetProgress", &lw::levelMenu::ResetProgress);
    t.op("AskResetProgress", &lw::levelMenu::AskResetProgress);
    t.op("BackToMainMenu", &lw::levelMenu::BackToMainMenu);
}
