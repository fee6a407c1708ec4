#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/bot/BotDriver.h"
#include "engine/core/Vec2.h"

namespace lw {

class Input;

// A phone player's thumbs: one on the stick to walk, one dragged over the look zone to turn,
// the fire button held to fire (the throw button, at the same place, in grenade mode), and the
// reload, grenade, take, jump and other-gun buttons touched for a frame, each where the eyes
// see it; RUN, a toggle, touched to turn the sprint on or off. A menu's button is touched and let go. Each control gets its own finger, so a touch
// on one never lands on another held.
class TouchDriver : public BotDriver {
public:
    explicit TouchDriver(Input& input) : input_(input) {}
    void drive(const BotIntent& intent, const Percept& seen) override;

private:
    struct Finger {
        bool down = false;
        Vec2 at;
    };
    void put(int id, Finger& f, Vec2 at);   // down there, or slid there
    void lift(int id, Finger& f);
    void liftAll();
    void tap(int id, Vec2 at);

    Input& input_;
    Finger stick_, look_, fire_;
    Vec2 stickLanding_;
    std::map<int, Vec2> tapped_;  // fingers down for one frame, lifted at the next
    float sprintIdle_ = 1e9f;     // seconds since the brain last wanted to sprint
    float runWait_ = 0.f;         // until RUN may be touched again
};

}  // namespace lw
