#include "app/bot/TouchDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace lw {

namespace {

// Each control its own finger.
enum FingerId : int {
    kStick = 1,
    kLook = 2,
    kFire = 3,
    kReload = 10,
    kGrenade = 11,
    kTake = 12,
    kJump = 13,
    kOtherGun = 14,
    kRun = 15,
    kMenu = 20,
};

}  // namespace

void TouchDriver::put(int id, Finger& f, Vec2 at) {
    if (!f.down) {
        input_.feedTouch(id, TouchPhase::Began, at);
    } else if (at.x != f.at.x || at.y != f.at.y) {
        input_.feedTouch(id, TouchPhase::Moved, at);
    }
    f.down = true;
    f.at = at;
}

void TouchDriver::lift(int id, Finger& f) {
    if (!f.down) return;
    input_.feedTouch(id, TouchPhase::Ended, f.at);
    f.down = false;
}

void TouchDriver::liftAll() {
    lift(kStick, stick_);
    lift(kLook, look_);
    lift(kFire, fire_);
}

void TouchDriver::tap(int id, Vec2 at) {
    if (tapped_.count(id)) return;  // still down from last frame
    input_.feedTouch(id, TouchPhase::Began, at);
    tapped_[id] = at;
}

void TouchDriver::drive(const BotIntent& in, const Percept& seen) {
    // Last frame's touches come up first: a finger down for one frame is a press.
    for (const auto& [id, at] : tapped_) input_.feedTouch(id, TouchPhase::Ended, at);
    tapped_.clear();

    if (seen.adCard) {
        // The ad's card covers everything: its close button once it takes a press.
        liftAll();
        if (seen.adClosable) tap(kMenu, seen.adClose);
        return;
    }
    if (in.click) {
        // Hands off the controls, then the button touched; it is let go next frame.
        liftAll();
        tap(kMenu, *in.click);
        return;
    }
    const float scale = seen.controlScale;

    // The left thumb: down where the stick's ring rests, then held off that point by the
    // walk's share of the stick's reach.
    const Percept::Control* stick = seen.control("MoveStick");
    float moveLength = std::sqrt(in.move.x * in.move.x + in.move.y * in.move.y);
    if (stick && moveLength > 0.f && seen.stickRadius > 0.f) {
        if (!stick_.down) {
            Vec2 rest = stick->min + Vec2{330.f, 330.f} * scale;
            stickLanding_ = {std::min(rest.x, stick->centre().x), std::min(rest.y, stick->centre().y)};
        }
        Vec2 m = moveLength > 1.f ? in.move / moveLength : in.move;
        // The stick's y grows up the screen, as forward does.
        put(kStick, stick_, stickLanding_ + m * (seen.stickRadius * scale));
    } else {
        lift(kStick, stick_);
    }

    // The right thumb rests in the look zone, above the buttons, and slides to turn.
    const Percept::Control* zone = seen.control("LookZone");
    if (zone && seen.lookSensitivity > 0.f) {
        const Vec2 home{zone->min.x + (zone->max.x - zone->min.x) * 0.28f,
                        zone->min.y + (zone->max.y - zone->min.y) * 0.6f};
        // Degrees per pixel: the zone's look units per canvas unit (one look unit a degree).
        const float pixelsPerDegree = scale / seen.lookSensitivity;
        Vec2 slide{in.turnDegrees.x * pixelsPerDegree, -in.turnDegrees.y * pixelsPerDegree};
        if (!look_.down) {
            put(kLook, look_, home);
        } else if (slide.x != 0.f || slide.y != 0.f) {
            Vec2 to = look_.at + slide;
            const float reach = 260.f * scale;
            if (std::abs(to.x - home.x) > reach || std::abs(to.y - home.y) > reach) {
                // Near the zone's edge: the thumb comes up, to land at home again next frame.
                lift(kLook, look_);
            } else {
                put(kLook, look_, to);
            }
        }
    } else {
        lift(kLook, look_);
    }

    // Fire held; in grenade mode the throw button stands where fire does, and throws as the
    // finger lifts.
    const Percept::Control* fire = seen.control("FireButton");
    if (!fire) fire = seen.control("ThrowButton");
    if (in.fire && fire) put(kFire, fire_, fire->centre());
    else lift(kFire, fire_);

    auto press = [&](bool wanted, const char* name, int id) {
        if (!wanted) return;
        if (const Percept::Control* c = seen.control(name)) tap(id, c->centre());
    };
    // RUN flips the sprint: touched when the wish and the button's light differ, on at once,
    // off once the wish has been gone a second (a toggle touched at every step back and forth
    // would be left anywhere).
    // After a touch it waits for the light to answer: a finger lifted and put down again in
    // one frame would be a second press.
    runWait_ = std::max(0.f, runWait_ - seen.realStep);
    if (const Percept::Control* run = seen.control("SprintButton")) {
        sprintIdle_ = in.sprint ? 0.f : sprintIdle_ + seen.realStep;
        const bool want = in.sprint || sprintIdle_ < 1.f;
        if (want != seen.runOn && runWait_ <= 0.f) {
            tap(kRun, run->centre());
            runWait_ = 0.25f;
        }
    }
    press(in.reload, "ReloadButton", kReload);
    press(in.grenade, "GrenadeButton", kGrenade);
    press(in.pickup, "PickupButton", kTake);
    press(in.jump, "JumpButton", kJump);
    // The panel's other gun; after a throw the gun in hand comes back by itself.
    press(in.selectSlot != 0 && in.otherGun, "InactiveWeaponButton", kOtherGun);
}

}  // namespace lw
