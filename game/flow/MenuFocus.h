#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/render/ScreenLayer.h"
#include "engine/ui/FocusRing.h"

namespace lw {

class Button;
class World;

// The keyboard and the pad on the content's menus: the main menu, the level select, and a
// card of buttons shown in a level (the win and game-over screens, each a PointerCard). The
// arrows or the D-pad move a ring from button to button, Enter or the pad's south button press
// the one in it as a tap on it would (a locked level knocks and answers). The ring starts on
// the menu's largest button that does something. Back is the pause
// card's (the level select goes to the main menu, the main menu asks before quitting). Quiet
// under a drawn card or an ad, and in play.
class MenuFocus : public Service, public ScreenLayer {
public:
    explicit MenuFocus(World& world);
    ~MenuFocus() override;
    MenuFocus(const MenuFocus&) = delete;
    MenuFocus& operator=(const MenuFocus&) = delete;

    static MenuFocus* of(World& world);

    // The buttons the keys go through now, in the UI's order; none when no menu is up.
    std::vector<Button*> buttons() const;
    // The one in the ring; null when no menu is up.
    Button* focused() const;
    // Puts the ring on `b` (one of buttons()).
    void focus(Button* b) { focused_ = Ref<Button>(b); }

    void onPhase(FramePhase phase) override;
    void onSceneLoaded() override;
    void paint(Painter& painter, float scale) override;

private:
    bool quiet() const;

    World& world_;
    FocusRing ring_;
    Ref<Button> focused_;
    bool menuScene_ = false;  // the main menu or the level select
};

}  // namespace lw
