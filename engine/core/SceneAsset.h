#pragma once

#include <memory>
#include <string>

#include "engine/core/Blueprint.h"

namespace lw {

// One scene of the build list: its path ("Scenes/Level01"), its name (the last part of the
// path, "Level01"), its index in the build list and its compiled contents.
struct SceneAsset {
    std::string path;
    std::string name;
    int buildIndex = -1;
    std::string file;
    std::unique_ptr<Blueprint> blueprint;
};

}  // namespace lw
