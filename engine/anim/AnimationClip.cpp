#include "engine/anim/AnimationClip.h"

#include <cmath>

#include "engine/core/DetMath.h"

namespace lw {

namespace {
constexpr float kTwoPi = 6.283185307179586f;
}

Vec3 AnimationClip::Track::valueAt(float t) const {
    if (keys.empty()) {
        const float s = DetMath::sin(kTwoPi * (frequency * t + phase));
        return offset + amplitude * s;
    }
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Clips have a handful of keys per track; a straight walk beats a search.
    size_t i = 1;
    while (keys[i].time < t) ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    const float span = b.time - a.time;
    const float w = span > 0.f ? (t - a.time) / span : 1.f;
    return Vec3::lerpUnclamped(a.value, b.value, w);
}

float AnimationClip::clipTime(float stateSeconds, bool loop) const {
    if (length <= 0.f) return 0.f;
    if (!loop) return std::fmin(std::fmax(stateSeconds, 0.f), length);
    float t = std::fmod(stateSeconds, length);
    return t < 0.f ? t + length : t;
}

void AnimationClip::sample(float t, const Pose& bind, const std::vector<Vec3>& pivots, Pose& out,
                           std::vector<Vec3>& scratch) const {
    const size_t n = bind.parts.size();
    out.parts.resize(n);
    scratch.assign(n, Vec3{});
    for (size_t i = 0; i < n; ++i) {
        out.parts[i].position = Vec3{};
        out.parts[i].scale = Vec3::one();
    }
    // Pass 1: each part's own motion, summed per channel (scales multiply).
    size_t k = 0;
    for (; k < tracks.size() && !tracks[k].hasPivot; ++k) {
        const Track& tr = tracks[k];
        const Vec3 v = tr.valueAt(t);
        for (int p : tr.parts) {
            const auto i = static_cast<size_t>(p);
            switch (tr.channel) {
                case Channel::Position: out.parts[i].position += v; break;
                case Channel::Rotation: scratch[i] += v; break;
                case Channel::Scale: out.parts[i].scale = Vec3::scale(out.parts[i].scale, v); break;
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const PartPose& b = bind.parts[i];
        PartPose& o = out.parts[i];
        const Vec3 offset = o.position;
        o.scale = Vec3::scale(b.scale, o.scale);
        const Vec3 e = scratch[i];
        if (e.x == 0.f && e.y == 0.f && e.z == 0.f) {
            o.rotation = b.rotation;
            o.position = b.position + offset;
        } else {
            // Turned in the parent's space about the pivot (a shoulder, a hip), so a limb
            // swings from where it joins the body instead of spinning about its middle.
            const Quat r = Quat::euler(e);
            o.rotation = (r * b.rotation).normalized();
            o.position = pivots[i] + r * (b.position - pivots[i]) + offset;
        }
    }
    // Pass 2: rotations about pivots of their own, in written order, on top.
    for (; k < tracks.size(); ++k) {
        const Track& tr = tracks[k];
        const Vec3 v = tr.valueAt(t);
        if (v.x == 0.f && v.y == 0.f && v.z == 0.f) continue;
        const Quat r = Quat::euler(v);
        for (int p : tr.parts) {
            PartPose& o = out.parts[static_cast<size_t>(p)];
            o.position = tr.pivot + r * (o.position - tr.pivot);
            o.rotation = (r * o.rotation).normalized();
        }
    }
}

}  // namespace lw
