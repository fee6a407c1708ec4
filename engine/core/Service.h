#pragma once

#include <cstddef>

namespace lw {

// The points of a frame at which engine services (physics, navigation, animation, audio,
// rendering, UI) do their work; see World::step for the order. Actions comes after the
// frame's input and the first-frame starts and before the per-frame hooks, so components
// read the player's actions of this frame.
enum class FramePhase { Input, Actions, Physics, UiEvents, Navigation, Animation, Presentation, EndOfFrame };
inline constexpr std::size_t kFramePhaseCount = static_cast<std::size_t>(FramePhase::EndOfFrame) + 1;

// An engine service owned by the World. Services hide their library behind this and their
// own small interface; components reach them with world().service<T>().
class Service {
public:
    virtual ~Service() = default;
    virtual void onPhase(FramePhase /*phase*/) {}
    // Before the objects of the old scene go / after the new scene's objects exist.
    virtual void onSceneUnloading() {}
    virtual void onSceneLoaded() {}
    // The application went to the background (true) or came back (false).
    virtual void onSuspend(bool /*suspended*/) {}
};

}  // namespace lw
