/*
 * Names the game's types to the engine in one function, grouped as components, then state
 * behaviours, then services. The name given here is the one the type's own source passes to
 * LW_REGISTER_AS, as AdManager does. The fuzz build runs the input and UI lists but not this one,
 * and uses its probe component in place of the game's.
 */
#include "engine/core/RegistrationList.h"

// This library's registration list: the game's own components and state behaviours.
// Called once at start-up; a new component, state behaviour or service of the game gets
// its line here.
namespace lw::registration {

// Nothing in the body guards against a second run, so calling it once is up to the caller; the
// fuzz build's list gets that from a static in registerFuzzBuild().
void game() {
    LW_COMPONENT(AdManager);
    LW_COMPONENT(SoundManager);
    LW_COMPONENT(LevelSoundscape);
    LW_COMPONENT(LockedKnock);
    LW_COMPONENT(FieldkitInputs);
    LW_COMPONENT(MobileDisableAutoSwitchControls);
    LW_COMPONENT(MobileInput);
    LW_COMPONENT(MobileShootInput);
    LW_COMPONENT(LookAreaDrag);
    LW_COMPONENT(MobileUIToggle);
    LW_COMPONENT(WeaponSwitcherMobile);
    LW_COMPONENT(DeathUIController);
    LW_COMPONENT(GameManager);
    LW_COMPONENT(LoadingIndicator);
    LW_COMPONENT(MainMenu);
    LW_COMPONENT(ScreenFader);
    // The small first letter is part of the type's name, and C++ names are case-sensitive.
    LW_COMPONENT(levelMenu);
    LW_COMPONENT(Player);
    LW_COMPONENT(HighResScreenshot);
    LW_COMPONENT(SelfDestroyed);
    LW_COMPONENT(Enemy);
    LW_COMPONENT(Zombie);
    LW_COMPONENT(ZombieHand);
    LW_COMPONENT(ZombieLook);
    LW_COMPONENT(ZombieSpawnController);
    LW_COMPONENT(Bullet);
    LW_COMPONENT(GlobalReferences);
    LW_COMPONENT(HeldInView);
    LW_COMPONENT(TargetHealth);
    LW_COMPONENT(Weapon);
    LW_COMPONENT(WeaponManager);
    LW_COMPONENT(GrenadeInventory);
    LW_COMPONENT(Throwables);
    LW_COMPONENT(GrenadeThrower);
    LW_COMPONENT(HUDManager);
    LW_COMPONENT(HitFeedback);
    LW_COMPONENT(ItemPickup);
    LW_COMPONENT(InteractionManager);
    LW_COMPONENT(PickupSpin);
    LW_COMPONENT(ExplosiveBarrelScript);
    LW_COMPONENT(Bottle);
    LW_COMPONENT(BrokenBottle);
    LW_COMPONENT(TargetScript);
    LW_COMPONENT(GunController);
    LW_COMPONENT(AimScript);
    LW_COMPONENT(FrameCounter);
    LW_COMPONENT(WinFigures);
    LW_COMPONENT(MirroredWithControls);
    LW_COMPONENT(ClickToMove);
    // State behaviours go through their own macro, not LW_COMPONENT, so the kind of a new type
    // decides which macro its line uses.
    LW_BEHAVIOUR(PlaySoundScript);
    LW_BEHAVIOUR(ZombieAttackingState);
    LW_BEHAVIOUR(ZombieChasingState);
    LW_BEHAVIOUR(ZombieIdleState);
    LW_BEHAVIOUR(ZombiePatrolingState);
    LW_SERVICE(GameSounds);
    LW_SERVICE(Pause);
    LW_SERVICE(LoadingCard);
    LW_SERVICE(Settings);
    LW_SERVICE(PlayerPulse);
    LW_SERVICE(MenuFocus);
    LW_SERVICE(LevelFigures);
}

}  // namespace lw::registration
