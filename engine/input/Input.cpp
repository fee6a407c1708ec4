#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Haptics.h"

// First of all: the window's driver and the input script feed it before anything reads it.
LW_REGISTER_SERVICE(Input, 0, [](lw::World& w) { lw::Input::of(w); });

namespace lw {

void Input::pulse(float strength, float seconds) const {
    if (haptics_ && strength > 0.f && seconds > 0.f) haptics_->pulse(std::min(strength, 1.f), seconds);
}

Input& Input::of(World& world) {
    if (Input* in = world.service<Input>()) return *in;
    Input& in = world.addService(std::make_unique<Input>());
    in.world_ = &world;
    return in;
}

void Input::onPhase(FramePhase phase) {
    if (phase == FramePhase::InputLatch) beginFrame();
}

void Input::onFocusChanged(bool hasFocus) {
    if (!hasFocus) releaseAll();
}

void Input::feedKey(KeyCode k, bool down) {
    if (tap_) tap_->onKey(k, down);
    if (k == KeyCode::None || k == KeyCode::Count) return;
    keys_.feed(idx(k), down);
}

void Input::feedMouseButton(int b, bool down) {
    if (tap_) tap_->onMouseButton(b, down);
    applyMouseButton(b, down);
}

void Input::applyMouseButton(int b, bool down) {
    if (b < 0 || b > 2) return;
    mouse_.feed(static_cast<size_t>(b), down);
    if (mouseAsTouch_ && b == 0)
        pushTouch(0, down ? TouchPhase::Began : TouchPhase::Ended,
                  hasMousePos_ ? pendingMousePos_ : mousePosition_);
}

void Input::feedMouseMotion(Vec2 delta) {
    if (tap_) tap_->onMouseMotion(delta);
    pendingMouseDelta_ += delta;
    if (mouseAsTouch_ && mouse_.pendingHeld(0))
        pushTouch(0, TouchPhase::Moved, (hasMousePos_ ? pendingMousePos_ : mousePosition_) + delta);
}

void Input::feedPadButton(GamepadButton b, bool down) {
    if (tap_) tap_->onPadButton(b, down);
    pad_.feed(pidx(b), down);
}

void Input::feedPadAxis(GamepadAxis a, float value) {
    if (tap_) tap_->onPadAxis(a, value);
    if (!validAxis(a)) return;
    if (!std::isfinite(value)) value = 0.f;
    bool trigger = a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
    pendingPadAxes_[aidx(a)] = std::clamp(value, trigger ? 0.f : -1.f, 1.f);
}

void Input::feedGamepadConnected(bool connected) {
    if (tap_) tap_->onPadConnected(connected);
    pendingPadConnected_ = connected;
    if (connected) return;
    pad_.releaseAll();
    pendingPadAxes_ = {};
}

void Input::feedTouch(int id, TouchPhase phase, Vec2 pos) {
    if (tap_) tap_->onTouch(id, phase, pos);
    pushTouch(id, phase, pos);
}

void Input::feedMousePosition(Vec2 pos) {
    if (tap_) tap_->onMousePosition(pos);
    pendingMousePos_ = pos;
    hasMousePos_ = true;
}

void Input::pushTouch(int id, TouchPhase phase, Vec2 pos) { pendingTouches_.push_back({id, phase, pos}); }

void Input::releaseAll() {
    keys_.releaseAll();
    // As a button let go: a mouse acting as a finger lifts that finger too. Not through the
    // feed, which a recording hears: the focus change it follows is what gets recorded.
    for (int b = 0; b < 3; ++b)
        if (mouse_.pendingHeld(static_cast<size_t>(b))) applyMouseButton(b, false);
    pad_.releaseAll();
    // A stick held while the focus went away reads as centred until it moves again: the
    // pad sends nothing for a stick that stays where it is.
    pendingPadAxes_ = {};
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            pushTouch(t.fingerId, TouchPhase::Canceled, t.position);
}

void Input::beginFrame() {
    keys_.beginFrame();
    mouse_.beginFrame();
    pad_.beginFrame();
    padAxes_ = pendingPadAxes_;
    padConnected_ = pendingPadConnected_;
    mouseDelta_ = pendingMouseDelta_;
    pendingMouseDelta_ = {};
    if (hasMousePos_) mousePosition_ = pendingMousePos_;
    else mousePosition_ += mouseDelta_;
    hasMousePos_ = false;

    // Under a full-screen ad's card the held frames take the fingers' events (the card's X
    // is touched there) but no component or UI sees them. A finger the game saw down that
    // lifts under the card stays in the list, ended, until the first frame after it: the game
    // lets go of it there (a stick held before the card does not walk on after it), as a
    // replay, which feeds that lift at that frame, has it.
    const bool underCard = world_ && world_->frameUncounted();
    auto endUnseen = [&](int id) { return std::find(unseenEnds_.begin(), unseenEnds_.end(), id) != unseenEnds_.end(); };
    // Fingers that ended last frame are gone; the rest stand still unless an event moves them.
    std::erase_if(touches_, [&](const Touch& t) {
        return (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) && !endUnseen(t.fingerId);
    });
    for (auto& t : touches_) {
        if (!endUnseen(t.fingerId)) t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    if (!underCard) {
        // This frame shows them ended; the next lets them go. A finger that landed under the
        // card and is still down goes down here, for the game, from where it landed.
        unseenEnds_.clear();
        for (const auto& [id, landed] : cardFingers_)
            for (auto& t : touches_)
                if (t.fingerId == id && t.phase == TouchPhase::Stationary) {
                    t.phase = TouchPhase::Began;
                    t.deltaPosition = t.position - landed;
                }
        cardFingers_.clear();
    }
    // A tap shorter than a frame still shows as Began in one frame and Ended in the next:
    // the game and the UI must see the finger go down before it goes up.
    std::vector<TouchEvent> later;
    for (auto& e : pendingTouches_) {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
        bool deferred = std::any_of(later.begin(), later.end(), [&](const TouchEvent& l) { return l.id == e.id; });
        if (deferred || (it != touches_.end() && it->phase == TouchPhase::Began && e.phase != TouchPhase::Moved &&
                         e.phase != TouchPhase::Began)) {
            later.push_back(e);
            continue;
        }
        if (e.phase == TouchPhase::Began) {
            // A finger that came up in this frame (or under the card, unseen) and lands again
            // is a new touch, last in the list as one that went down now: the game sees it go
            // down (a press still held on that finger is cancelled, its release lost).
            if (it != touches_.end() && (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled)) {
                touches_.erase(it);
                std::erase(unseenEnds_, e.id);
                it = touches_.end();
            }
            if (it == touches_.end()) {
                touches_.push_back({e.id, e.pos, {}, TouchPhase::Began});
                if (underCard) {
                    std::erase_if(cardFingers_, [&](const auto& c) { return c.first == e.id; });
                    cardFingers_.push_back({e.id, e.pos});
                }
            }
            continue;
        }
        if (it == touches_.end()) continue;  // a finger we never saw go down
        it->deltaPosition += e.pos - it->position;
        it->position = e.pos;
        if (e.phase == TouchPhase::Moved) {
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        } else {
            it->phase = e.phase;
            const bool cardOnly = std::any_of(cardFingers_.begin(), cardFingers_.end(),
                                              [&](const auto& c) { return c.first == e.id; });
            if (underCard && !cardOnly && !endUnseen(e.id)) unseenEnds_.push_back(e.id);
        }
    }
    pendingTouches_ = std::move(later);
}

float Input::getAxis(const std::string& name) const {
    if (name == "Mouse X") return mouseDelta_.x;
    if (name == "Mouse Y") return mouseDelta_.y;
    if (name == "Horizontal")
        return (getKey(KeyCode::D) || getKey(KeyCode::RightArrow) ? 1.f : 0.f) -
               (getKey(KeyCode::A) || getKey(KeyCode::LeftArrow) ? 1.f : 0.f);
    if (name == "Vertical")
        return (getKey(KeyCode::W) || getKey(KeyCode::UpArrow) ? 1.f : 0.f) -
               (getKey(KeyCode::S) || getKey(KeyCode::DownArrow) ? 1.f : 0.f);
    return 0.f;
}

bool Input::getButton(const std::string& name) const {
    if (name == "Fire1") return getMouseButton(0);
    if (name == "Fire2") return getMouseButton(1);
    if (name == "Jump") return getKey(KeyCode::Space);
    return false;
}

bool Input::getButtonDown(const std::string& name) const {
    if (name == "Fire1") return getMouseButtonDown(0);
    if (name == "Fire2") return getMouseButtonDown(1);
    if (name == "Jump") return getKeyDown(KeyCode::Space);
    return false;
}

bool Input::anyPadButtonDown() const {
    return pad_.anyDown();
}

bool Input::anyKeyDown() const {
    return keys_.anyDown() || mouse_.anyDown();
}

}  // namespace lw
