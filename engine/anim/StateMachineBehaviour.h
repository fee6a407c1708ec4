#pragma once

namespace lw {

class Animator;

// Game logic attached to a state of an animator graph. Every animator makes its own
// instance of each behaviour of its graph, so a behaviour may keep per-object state in
// plain fields. The animator calls the hooks during its step, on the main thread:
// enter when the state is entered, update once per step while it is current (also in the
// step that entered it), exit when a transition leaves it.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void onStateEnter(Animator& /*animator*/) {}
    virtual void onStateUpdate(Animator& /*animator*/) {}
    virtual void onStateExit(Animator& /*animator*/) {}
};

}  // namespace lw
