#include "app/bot/KeyboardMouseDriver.h"

#include "engine/input/Input.h"

namespace lw {

void KeyboardMouseDriver::hold(KeyCode k, bool down) {
    bool& h = held_[static_cast<size_t>(k)];
    if (h == down) return;
    h = down;
    input_.feedKey(k, down);
}

void KeyboardMouseDriver::tap(KeyCode k) {
    if (held_[static_cast<size_t>(k)]) return;
    hold(k, true);
    tapped_[static_cast<size_t>(k)] = true;
}

void KeyboardMouseDriver::drive(const BotIntent& in, const Percept& seen) {
    // Last frame's presses come up first: a key held for one frame is a press.
    for (size_t i = 0; i < tapped_.size(); ++i)
        if (tapped_[i]) {
            tapped_[i] = false;
            hold(static_cast<KeyCode>(i), false);
        }
    if (clickHeld_) {
        input_.feedMouseButton(0, false);
        clickHeld_ = false;
    }

    if (seen.adCard) {
        // The ad's card covers everything: hands off, then its close button once it is done.
        for (size_t i = 0; i < held_.size(); ++i)
            if (held_[i]) hold(static_cast<KeyCode>(i), false);
        if (fireHeld_) {
            input_.feedMouseButton(0, false);
            fireHeld_ = false;
        }
        if (seen.adClosable) {
            input_.feedMousePosition(seen.adClose);
            input_.feedMouseButton(0, true);
            clickHeld_ = true;
        }
        return;
    }
    const float dead = 0.38f;  // of the way to a diagonal: eight directions from four keys
    hold(KeyCode::W, in.move.y > dead);
    hold(KeyCode::S, in.move.y < -dead);
    hold(KeyCode::D, in.move.x > dead);
    hold(KeyCode::A, in.move.x < -dead);
    hold(KeyCode::LeftShift, in.sprint);
    if (in.turnDegrees.x != 0.f || in.turnDegrees.y != 0.f)
        // The mouse's y grows upwards; a positive turn looks down.
        input_.feedMouseMotion({in.turnDegrees.x * pixelsPerDegree_, -in.turnDegrees.y * pixelsPerDegree_});
    if (in.fire != fireHeld_) {
        fireHeld_ = in.fire;
        input_.feedMouseButton(0, in.fire);
    }
    if (in.reload) tap(KeyCode::R);
    if (in.selectSlot == 1) tap(KeyCode::Alpha1);
    if (in.selectSlot == 2) tap(KeyCode::Alpha2);
    if (in.grenade) tap(KeyCode::G);
    if (in.pickup) tap(KeyCode::F);
    if (in.jump) tap(KeyCode::Space);
    if (in.click && !fireHeld_) {
        // Hands off everything else first, then the pointer to the button and a press;
        // the release comes next frame.
        for (size_t i = 0; i < held_.size(); ++i)
            if (held_[i]) hold(static_cast<KeyCode>(i), false);
        input_.feedMousePosition(*in.click);
        input_.feedMouseButton(0, true);
        clickHeld_ = true;
    }
}

}  // namespace lw
