#pragma once

#include <cstddef>

namespace lw {

// The points of a frame at which engine services (physics, navigation, animation, audio,
// rendering, UI) do their work; see World::step for the order. In Input the platform's
// drivers feed the devices; InputLatch comes after the frame-start hooks (the input script)
// have fed theirs too, and turns the whole feed into this frame's input. Actions comes
// after the first-frame starts and before the per-frame hooks, so components read the
// player's actions of this frame.
enum class FramePhase { Input, InputLatch, Actions, Physics, UiEvents, Navigation, Animation, Presentation, EndOfFrame };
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
    // The window gained or lost the focus; before the components hear of it.
    virtual void onFocusChanged(bool /*hasFocus*/) {}
    // The application went to the background (true) or came back (false).
    virtual void onSuspend(bool /*suspended*/) {}
};

}  // namespace lw
