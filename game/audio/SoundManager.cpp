/*
 * Turns a weapon model or a grenade event into a sound on one of the manager's channels. Shots and
 * grenades are clips layered as one-shots on a shared channel, while a reload plays the source
 * belonging to that model. Other code reaches the manager through Instance, which is claimed on
 * creation. A channel or clip left unset means no sound.
 */
#include "game/audio/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/util/SingleInstance.h"

LW_REGISTER_AS(lw::SoundManager, SoundManager) {
    using S = lw::SoundManager;
    t.field("ShootingChannel", &S::ShootingChannel);
    t.field("AK47Shot", &S::AK47Shot);
    t.field("MP5Shot", &S::MP5Shot);
    t.field("M416Shot", &S::M416Shot);
    t.field("SHOTGUNShot", &S::SHOTGUNShot);
    t.field("ReloadingSoundMP5", &S::ReloadingSoundMP5);
    t.field("ReloadingSoundAK47", &S::ReloadingSoundAK47);
    t.field("ReloadingSoundM416", &S::ReloadingSoundM416);
    t.field("ReloadingSoundSHOTGUN", &S::ReloadingSoundSHOTGUN);
    t.field("EmptyMagazine", &S::EmptyMagazine);
    t.field("GrenadeChannel", &S::GrenadeChannel);
    t.field("grenadeThrowClip", &S::grenadeThrowClip);
    t.field("grenadeExplosionClip", &S::grenadeExplosionClip);
    t.field("zombieWalking", &S::zombieWalking);
    t.field("zombieChase", &S::zombieChase);
    t.field("zombieAttack", &S::zombieAttack);
    t.field("zombieHurt", &S::zombieHurt);
    t.field("zombieDeath", &S::zombieDeath);
    t.field("zombieChannel", &S::zombieChannel);
    t.field("zombieChannel2", &S::zombieChannel2);
    t.field("PlayerChannel", &S::PlayerChannel);
    t.field("playerHurt", &S::playerHurt);
    t.field("playerDie", &S::playerDie);
    t.field("gameOverMusic", &S::gameOverMusic);
    // Only the grenade operations are registered by name; the gun ones take a WeaponModel and are
    // called from code.
    t.op("PlayGrenadeThrow", &S::PlayGrenadeThrow);
    t.op("PlayGrenadeExplosion", &S::PlayGrenadeExplosion);
}

namespace lw {

void SoundManager::onCreate() { claimSingleInstance(Instance, *this); }

void SoundManager::PlayShootingSound(Weapon::WeaponModel weapon) {
    // Stays null for a model without a case here, which the check before playing turns into
    // silence.
    const AudioClip* clip = nullptr;
    switch (weapon) {
        case Weapon::WeaponModel::AK47: clip = AK47Shot; break;
        case Weapon::WeaponModel::MP5: clip = MP5Shot; break;
        case Weapon::WeaponModel::M416: clip = M416Shot; break;
        case Weapon::WeaponModel::SHOTGUN: clip = SHOTGUNShot; break;
    }
    // A one-shot, so quick shots ring over each other instead of cutting the last one off.
    if (clip && ShootingChannel) ShootingChannel->playOneShot(clip);
}

void SoundManager::PlayReloadSound(Weapon::WeaponModel weapon) {
    // Starts empty, so an unlisted model plays nothing. A new model needs a case both here and in
    // PlayShootingSound.
    Ref<AudioSource> channel;
    switch (weapon) {
        case Weapon::WeaponModel::AK47: channel = ReloadingSoundAK47; break;
        case Weapon::WeaponModel::MP5: channel = ReloadingSoundMP5; break;
        case Weapon::WeaponModel::M416: channel = ReloadingSoundM416; break;
        case Weapon::WeaponModel::SHOTGUN: channel = ReloadingSoundSHOTGUN; break;
    }
    // Plays the source itself, not a one-shot, so the clip is the one set on that channel.
    if (channel) channel->play();
}

void SoundManager::PlayGrenadeThrow() {
    // The two checks are separate so that a scene missing both gets both messages; the sound then
    // needs both to be present.
    if (!GrenadeChannel) world().log().error("GrenadeChannel is NULL!");
    if (!grenadeThrowClip) world().log().error("grenadeThrowClip is NULL!");
    if (GrenadeChannel && grenadeThrowClip) GrenadeChannel->playOneShot(grenadeThrowClip);
}

void SoundManager::PlayGrenadeExplosion() {
    // Unlike the throw, a missing channel or clip here is passed over without a log line.
    if (GrenadeChannel && grenadeExplosionClip) GrenadeChannel->playOneShot(grenadeExplosionClip);
}

}  // namespace lw
