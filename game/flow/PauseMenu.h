#pragma once

#include <string>
#include <vector>

#include "engine/core/FrameHold.h"
#include "engine/core/Service.h"
#include "engine/render/Rect.h"
#include "engine/render/ScreenLayer.h"
#include "engine/ui/FocusRing.h"

namespace lw {

class Input;
class World;

// The pause card and the question before quitting, drawn over everything but an ad card.
// In a level, Escape, a pad's Start, the phone's back key, the pause button at the top of
// the screen or the window losing the focus pause the game: the card holds the world
// (FrameHold), so nothing of the game moves, and the sound stands with it, until Resume.
// The game stays paused when the focus comes back. On the level select back goes to the
// main menu; on the main menu it asks before quitting. The level select's progress reset
// asks first too.
//
// Every card is worked by the pointer (mouse or finger), by the arrows or the pad's D-pad
// (move), Enter or the pad's south button (press), Escape, back or the pad's east button
// (close the card).
class PauseMenu : public Service, public FrameHold, public ScreenLayer {
public:
    enum class Card { None, Pause, Settings, QuitConfirm, ResetConfirm };

    explicit PauseMenu(World& world);
    ~PauseMenu() override;
    PauseMenu(const PauseMenu&) = delete;
    PauseMenu& operator=(const PauseMenu&) = delete;

    static PauseMenu* of(World& world);

    // In a level only; nothing while another card holds the world.
    void pause();
    void resume();
    // The game is paused: the pause card, or the settings opened from it.
    bool paused() const { return card_ == Card::Pause || (card_ == Card::Settings && fromPause_); }
    // Losing the focus pauses (on by default).
    void setPauseOnFocusLoss(bool on) { pauseOnFocusLoss_ = on; }
    // The settings card (GameSettings), from the main menu or the pause card; its Back
    // returns to where it was opened.
    void openSettings();
    // "Reset progress?" over the level select: its Reset runs the level menu's reset, its
    // Cancel (where the focus starts) nothing.
    void askResetProgress();
    Card card() const { return card_; }

    // The card's buttons, top to bottom, and the one the keys and the pad are on.
    std::vector<std::string> items() const;
    int focus() const { return ring_.focus(); }
    // The settings card's page (0 first); its last rows but Back turn the page.
    int settingsPage() const { return page_; }
    // Presses the card's button `i` (as a click on it does).
    void press(int i);
    // Left (-1) or right (+1) on the card's button `i`: a setting steps down or up.
    void nudge(int i, int direction);
    // In screen pixels, y up.
    Rect itemRect(int i) const;
    Rect pauseButton() const;
    // The scene on screen is a level: one the level manager plays, neither menu.
    bool inLevel() const { return place_ == Place::Level; }
    // A card (or another hold) had the keys at this frame's input: what it took is not the
    // menu's under it.
    bool tookInput() const { return tookInput_; }

    // ---- Service, FrameHold, ScreenLayer ----
    void onPhase(FramePhase phase) override;
    void onSceneLoaded() override;
    void onFocusChanged(bool hasFocus) override;
    bool holding() const override { return card_ != Card::None; }
    void heldFrame(float /*realStep*/) override {}
    bool countsFrames() const override { return true; }
    void paint(Painter& painter, float scale) override;

private:
    enum class Place { Other, MainMenu, LevelSelect, Level };
    void open(Card card);
    void close();
    void back();
    // The setting behind the settings card's button `i`, or null (its page turn, its Back).
    const char* settingAt(int i) const;
    std::vector<const char*> pageKeys() const;
    void readCard(const Input& in);
    void readPlay(const Input& in);
    bool otherHold() const;
    // A win or game-over screen is shown over the level: the match is over, nothing to pause.
    bool endScreenShown() const;

    World& world_;
    Card card_ = Card::None;
    Place place_ = Place::Other;
    FocusRing ring_;
    bool tookInput_ = false;
    int page_ = 0;
    bool cursorHeld_ = false;
    bool fromPause_ = false;
    bool pauseOnFocusLoss_ = true;  // the settings card was opened from the pause card
};

}  // namespace lw
