#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/weapons/Weapon.h"

namespace lw {

class AudioClip;
class AudioSource;

// The level's sound channels and the clips played on them. Guns and grenades go through
// the operations below; zombies and the player take a channel and a clip from here and
// play them themselves. Nothing is played on the manager's own initiative.
class SoundManager : public Component {
public:
    // The one sound manager of the level scene; it goes with the scene.
    static inline Ref<SoundManager> Instance;

    // Gun sounds.
    Ref<AudioSource> ShootingChannel;
    const AudioClip* AK47Shot = nullptr;
    const AudioClip* MP5Shot = nullptr;
    const AudioClip* M416Shot = nullptr;
    const AudioClip* SHOTGUNShot = nullptr;
    // One channel per model, each carrying its own reload clip.
    Ref<AudioSource> ReloadingSoundMP5;
    Ref<AudioSource> ReloadingSoundAK47;
    Ref<AudioSource> ReloadingSoundM416;
    Ref<AudioSource> ReloadingSoundSHOTGUN;
    Ref<AudioSource> EmptyMagazine;

    // Grenade sounds.
    Ref<AudioSource> GrenadeChannel;
    const AudioClip* grenadeThrowClip = nullptr;
    const AudioClip* grenadeExplosionClip = nullptr;

    // Zombies: walking, chasing and attacking share zombieChannel; hurt and death share
    // zombieChannel2.
    const AudioClip* zombieWalking = nullptr;
    const AudioClip* zombieChase = nullptr;
    const AudioClip* zombieAttack = nullptr;
    const AudioClip* zombieHurt = nullptr;
    const AudioClip* zombieDeath = nullptr;
    Ref<AudioSource> zombieChannel;
    Ref<AudioSource> zombieChannel2;

    // The player, and the game-over music on the same channel.
    Ref<AudioSource> PlayerChannel;
    const AudioClip* playerHurt = nullptr;
    const AudioClip* playerDie = nullptr;
    const AudioClip* gameOverMusic = nullptr;

    void onCreate() override;

    void PlayShootingSound(Weapon::WeaponModel weapon);
    void PlayReloadSound(Weapon::WeaponModel weapon);
    void PlayGrenadeThrow();
    void PlayGrenadeExplosion();
};

}  // namespace lw
