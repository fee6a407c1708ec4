/*
 * Watches the player and the win screen each frame and turns what it sees into sound. A frame's
 * horizontal movement becomes a speed, which sets stride length and loudness, while distance
 * builds up until a stride is full. The win check runs first, so the sting still plays when there
 * is no player or time stands still.
 */
#include "game/audio/LevelSoundscape.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

LW_REGISTER_AS(lw::LevelSoundscape, LevelSoundscape) {
    t.field("ambience", &lw::LevelSoundscape::ambience);
    t.field("footsteps", &lw::LevelSoundscape::footsteps);
    t.field("sting", &lw::LevelSoundscape::sting);
    t.field("player", &lw::LevelSoundscape::player);
    t.field("winScreen", &lw::LevelSoundscape::winScreen);
    t.field("strideLength", &lw::LevelSoundscape::strideLength);
    t.field("stridePerSpeed", &lw::LevelSoundscape::stridePerSpeed);
    t.field("minSpeed", &lw::LevelSoundscape::minSpeed);
}

namespace lw {

void LevelSoundscape::onStart() {
    if (AudioSource* a = ambience.get(); a && !a->isPlaying()) a->play();
}

void LevelSoundscape::onUpdate() {
    if (SceneObject* w = winScreen.get(); w && w->activeInHierarchy() && !stingPlayed_) {
        stingPlayed_ = true;
        if (AudioSource* a = ambience.get()) a->stop();
        if (AudioSource* s = sting.get()) s->play();
    }
    SceneObject* p = player.get();
    const float dt = world().time().deltaTime();
    // With no time passed, last_ stays put, so the movement counts in the next timed frame.
    if (!p || !(dt > 0.f)) return;
    const Vec3 at = p->transform().position();
    // The first sample only sets the reference; otherwise the distance from the origin would count
    // as walked.
    if (!haveLast_) {
        last_ = at;
        haveLast_ = true;
        return;
    }
    const Vec3 moved = at - last_;
    last_ = at;
    const float flat = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    const float speed = flat / dt;
    // In the air (a jump, a fall) or standing: no steps; the next one comes a full stride on.
    if (speed < minSpeed || std::fabs(moved.y) > 0.05f) {
        travelled_ = 0.f;
        return;
    }
    travelled_ += flat;
    const float stride = strideLength + stridePerSpeed * speed;
    if (travelled_ < stride) return;
    // Keeping the remainder holds the rhythm. At speed 5 the default stride is 1.2 + 0.1 * 5 =
    // 1.7, so 1.8 travelled leaves 0.1.
    travelled_ -= stride;
    ++steps_;
    // Speed 3 plays at 0.5; below 2.4 the volume stays at 0.4.
    if (AudioSource* f = footsteps.get()) f->playOneShot(f->clip, std::clamp(speed / 6.f, 0.4f, 1.f));
}

}  // namespace lw
