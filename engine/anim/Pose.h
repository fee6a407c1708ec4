#pragma once

#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace lw {

// The local position, rotation and scale of one moving part.
struct PartPose {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale = Vec3::one();
};

// The local transforms of every part an animator moves, in the order of its clip
// library's part list.
class Pose {
public:
    std::vector<PartPose> parts;

    // out = a mixed towards b by w (0: a, 1: b). The poses have the same parts; out may be a.
    static void mix(const Pose& a, const Pose& b, float w, Pose& out);
};

}  // namespace lw
