#pragma once

#include <string>
#include <vector>

#include "engine/anim/Pose.h"

namespace lw {

// Motion of an animator's parts over time, relative to the pose they were bound in:
// positions are offsets added to the bind position, rotations are Euler degrees turned
// about the part's pivot, scales are factors of the bind scale. A track is keyframes
// (linear between keys, held before the first and after the last) or a sine swing.
class AnimationClip {
public:
    enum class Channel { Position, Rotation, Scale };
    struct Key {
        float time = 0.f;
        Vec3 value{};
    };
    struct Track {
        std::vector<int> parts;  // indices into the library's part list
        Channel channel = Channel::Rotation;
        std::vector<Key> keys;   // empty for a sine track
        // value = offset + amplitude * sin(2π (frequency · t + phase))
        Vec3 amplitude{};
        Vec3 offset{};
        float frequency = 1.f;  // cycles per second
        float phase = 0.f;      // in cycles
        // A rotation about this point of the parent's space, applied after the parts'
        // own motion: a whole body tipping over its feet while its limbs still swing.
        bool hasPivot = false;
        Vec3 pivot{};

        Vec3 valueAt(float t) const;
    };

    std::string name;
    float length = 1.f;  // seconds of one run
    std::vector<Track> tracks;  // tracks without a pivot of their own first, then the rest in order

    // Clip time for a state clock: wrapped into one run when looping, held at the end when not.
    float clipTime(float stateSeconds, bool loop) const;

    // Writes the pose at clip time `t` into `out` (resized to `bind`). `pivots` holds each
    // part's own pivot in its parent's space; `scratch` is reused between calls.
    void sample(float t, const Pose& bind, const std::vector<Vec3>& pivots, Pose& out,
                std::vector<Vec3>& scratch) const;
};

}  // namespace lw
