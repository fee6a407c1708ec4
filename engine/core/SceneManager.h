#pragma once

#include <memory>
#include <string>

#include "engine/core/AsyncLoad.h"

namespace lw {

class ContentLibrary;
class Log;
struct SceneAsset;

// The build list and scene switching. Loads are single-scene: the new scene replaces every
// loaded object but the persistent ones, at the end of the frame in which it was asked for.
class SceneManager {
public:
    SceneManager(const ContentLibrary& content, Log& log) : content_(content), log_(log) {}

    // The can-be-loaded test: is there a build-list scene with this name or path?
    bool canBeLoaded(const std::string& nameOrPath) const;
    // Requests the switch; false (and an error line) when there is no such scene.
    bool load(const std::string& nameOrPath);
    bool load(int buildIndex);
    // Starts a load by build index that takes a frame of its own to prepare, so a loading
    // indicator gets drawn; the switch happens at the end of the following frame.
    std::shared_ptr<AsyncLoad> loadAsync(int buildIndex);
    // The asynchronous load still being prepared, or null (a loading indicator watches it).
    std::shared_ptr<const AsyncLoad> currentAsyncLoad() const { return async_; }

    const SceneAsset* active() const { return active_; }
    int sceneCount() const;

    // For the World: the scene to switch to at the end of this frame, if any.
    const SceneAsset* takeDueSwitch();
    void setActive(const SceneAsset* s) { active_ = s; }

private:
    const ContentLibrary& content_;
    Log& log_;
    const SceneAsset* active_ = nullptr;
    const SceneAsset* pending_ = nullptr;
    const SceneAsset* asyncScene_ = nullptr;
    std::shared_ptr<AsyncLoad> async_;
    int asyncFramesLeft_ = 0;
};

}  // namespace lw
