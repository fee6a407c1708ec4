#pragma once

namespace lw {

// The points of a frame at which engine services (physics, navigation, animation, audio,
// rendering, UI) do their work; see World::step for the order.
enum class FramePhase { Input, Physics, UiEvents, Navigation, Animation, Presentation, EndOfFrame };

// An engine service owned by the World. Services hide their library behind this and their
// own small interface; components reach them with world().service<T>().
class Service {
public:
    virtual ~Service() = default;
    virtual void onPhase(FramePhase /*phase*/) {}
    // Before the objects of the old scene go / after the new scene's objects exist.
    virtual void onSceneUnloading() {}
    virtual void onSceneLoaded() {}
};

}  // namespace lw
