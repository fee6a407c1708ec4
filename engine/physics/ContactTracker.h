#pragma once

// Engine-internal: trigger and collision events from Bullet's contacts. Only the physics
// sources include this (it pulls in Bullet).

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;

namespace lw {

// The pairs of colliders that touch, from one fixed step to the next. After each step it
// finds the pairs touching now, compares them with the last step's and tells both sides
// of every pair that began (onTriggerEnter, onCollisionEnter) or ended (onTriggerExit).
class ContactTracker {
public:
    // After a fixed step, on the main thread. Handlers may destroy or disable anything.
    void deliver(btCollisionDispatcher& dispatcher);
    // A collider that left the world: its pairs end without an exit.
    void forget(uint64_t enableOrder);

private:
    // A pair by the enable numbers of its two colliders, the earlier first.
    using PairKey = std::pair<uint64_t, uint64_t>;
    // A pair touching after this step, as Bullet's contact points show it.
    struct Touch {
        Collider* a;
        Collider* b;
        bool trigger;
        std::vector<ContactPoint> points;  // as seen by a: on b's surface, normals from b towards a
        Vec3 relativeVelocity;             // b's minus a's
        std::vector<Vec3> pointsOnA;
    };
    using Touches = std::map<PairKey, Touch>;
    // A pair that began or ended this step.
    struct Event {
        enum Kind { Enter, Exit, Collide } kind;
        Ref<Collider> a, b;
        std::vector<ContactPoint> points;
        Vec3 relativeVelocity;
        std::vector<Vec3> pointsOnA;
    };
    // A pair touching after the last step.
    struct PairState {
        Ref<Collider> a, b;
        bool trigger = false;
    };

    static Touches touchingNow(btCollisionDispatcher& dispatcher);
    // Ended pairs first, in the order of their keys, then new ones; remembers `now`.
    std::vector<Event> changesTo(const Touches& now);
    static void tellTrigger(const Event& ev);
    static void tellCollision(const Event& ev);

    std::map<PairKey, PairState> touching_;
};

}  // namespace lw
