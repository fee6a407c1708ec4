/*
 * Resolves scene requests against the content library and holds the chosen scene until
 * takeDueSwitch() hands it over. A direct load fills pending_ at once, while an asynchronous one
 * sits in async_ and asyncScene_ until its frame countdown runs out. Asking for a scene does not
 * change active_; that is left to setActive().
 */
#include "engine/core/SceneManager.h"

#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"

namespace lw {

bool SceneManager::canBeLoaded(const std::string& nameOrPath) const {
    return content_.findScene(nameOrPath) != nullptr;
}

int SceneManager::sceneCount() const { return content_.sceneCount(); }

bool SceneManager::load(const std::string& nameOrPath) {
    const SceneAsset* s = content_.findScene(nameOrPath);
    if (!s) {
        log_.error("[Engine] Scene '" + nameOrPath + "' is not in the build list");
        return false;
    }
    // Overwrites an earlier request, so the last load before takeDueSwitch() wins.
    pending_ = s;
    return true;
}

bool SceneManager::load(int buildIndex) {
    const SceneAsset* s = content_.sceneAt(buildIndex);
    if (!s) {
        log_.error("[Engine] No scene at build index " + std::to_string(buildIndex));
        return false;
    }
    pending_ = s;
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(int buildIndex) {
    auto op = std::make_shared<AsyncLoad>();
    const SceneAsset* s = content_.sceneAt(buildIndex);
    if (!s) {
        log_.error("[Engine] No scene at build index " + std::to_string(buildIndex));
        // Returned already done, so code waiting on it does not wait forever. A load already in
        // preparation is left alone.
        op->done_ = true;
        return op;
    }
    if (async_) async_->done_ = true;  // superseded
    async_ = op;
    asyncScene_ = s;
    asyncFramesLeft_ = 1;
    return op;
}

// With the countdown at 1, the first call reports progress 0.9 and returns null, and the second
// returns the scene. Taking the scene clears pending_, so each request is delivered once.
const SceneAsset* SceneManager::takeDueSwitch() {
    if (async_ && !pending_) {
        if (asyncFramesLeft_ > 0) {
            --asyncFramesLeft_;
            async_->progress_ = 0.9f;
        } else {
            pending_ = asyncScene_;
            async_->progress_ = 1.f;
            async_->done_ = true;
            async_.reset();
            asyncScene_ = nullptr;
        }
    } else if (async_ && pending_) {
        // A direct load wins over one still being prepared.
        async_->done_ = true;
        async_.reset();
        asyncScene_ = nullptr;
    }
    const SceneAsset* s = pending_;
    pending_ = nullptr;
    return s;
}

}  // namespace lw
