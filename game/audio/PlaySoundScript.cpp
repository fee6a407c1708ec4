#include "game/audio/PlaySoundScript.h"

#include "engine/anim/Animator.h"
#include "engine/anim/BehaviourTypeBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/core/World.h"

LW_REGISTER_BEHAVIOUR_AS(lw::PlaySoundScript, PlaySoundScript) {
    t.field("soundClip", &lw::PlaySoundScript::soundClip);
}

namespace lw {

void PlaySoundScript::onStateEnter(Animator& animator) {
    AudioService* audio = animator.world().service<AudioService>();
    if (!audio || !soundClip) return;
    // Without a camera the listener sits at the origin, and so does the sound.
    SceneObject* camera = audio->mainCamera();
    Vec3 at = camera ? camera->transform().position() : audio->listenerPosition();
    audio->playClipAtPoint(soundClip, at, 1.f);
}

}  // namespace lw
