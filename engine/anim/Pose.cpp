/*
 * Blends two poses part by part, with the weight clamped to 0..1 and any parts beyond the shorter
 * pose dropped.
 */
#include "engine/anim/Pose.h"

#include <algorithm>

namespace lw {

void Pose::mix(const Pose& a, const Pose& b, float w, Pose& out) {
    w = std::clamp(w, 0.f, 1.f);
    const size_t n = std::min(a.parts.size(), b.parts.size());
    out.parts.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const PartPose& pa = a.parts[i];
        const PartPose& pb = b.parts[i];
        PartPose& o = out.parts[i];
        // Each field is read before it is overwritten, which lets out be an input.
        o.position = Vec3::lerpUnclamped(pa.position, pb.position, w);
        o.scale = Vec3::lerpUnclamped(pa.scale, pb.scale, w);
        o.rotation = Quat::slerp(pa.rotation, pb.rotation, w);
    }
}

}  // namespace lw
