#include "game/player/Player.h"

#include <algorithm>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Saturating.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PlayerInput.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectElement.h"
#include "engine/ui/Text.h"
#include "game/ads/AdService.h"
#include "game/audio/SoundManager.h"
#include "game/flow/ScreenFader.h"
#include "game/hud/HUDManager.h"
#include "game/hud/HitFeedback.h"
#include "game/weapons/WeaponManager.h"
#include "game/zombies/ZombieHand.h"
#include "kits/FirstPersonController.h"

namespace lw {

void Player::showHealth() {
    if (Text* label = playerHealthUI.get()) label->text = format("HEALTH: {0}", HP);
}

// Zombies far from the player steer round each other with less care: the crowd measures
// from here. Nor does the crowd shove one into the player: their bodies stay a step clear of
// its capsule, so a zombie pressed against the player does not fill the view through the
// near plane; its swing lunges across the gap.
void Player::onEnable() {
    if (auto* nav = world().service<NavMesh>()) {
        nav->setAvoidanceFocus(&object());
        const auto* body = getComponent<CharacterController>();
        nav->setKeepClear(&object(), (body ? body->radius : 0.f) + kPersonalSpace);
    }
}

void Player::onStart() { showHealth(); }

void Player::onTriggerEnter(Collider& other) {
    // One hit per contact start: a hand resting inside the player does not hit again until
    // the next swing brings it back in. The hand's enabled flag is deliberately not read.
    SceneObject& o = other.object();
    if (o.tag() != "ZombieHand" || isDead) return;
    if (ZombieHand* hand = o.getComponent<ZombieHand>()) TakeDamageFrom(hand->damage, o.transform().position());
}

void Player::TakeDamageFrom(int damageAmount, Vec3 from) {
    blowFrom_ = from;
    TakeDamage(damageAmount);
    blowFrom_.reset();
}

void Player::TakeDamage(int damageAmount) {
    if (isInvulnerable) return;
    HP = saturatingSubtract(HP, damageAmount);
    if (HP > 0) {
        world().log().info("Player Hit");
        spreadBloodByHealth();
        startRoutine(BloodScreenEffect());
        if (HitFeedback* feedback = HitFeedback::Instance.get()) feedback->PlayerHurt(blowFrom_);
        showHealth();
        if (SoundManager* sm = SoundManager::Instance.get())
            if (AudioSource* ch = sm->PlayerChannel.get()) ch->playOneShot(sm->playerHurt);
    } else {
        world().log().info("Player Died");
        runDeathSequence();
        isDead = true;
    }
}

void Player::runDeathSequence() {
    if (SoundManager* sm = SoundManager::Instance.get()) {
        if (AudioSource* ch = sm->PlayerChannel.get()) {
            ch->playOneShot(sm->playerDie);
            ch->clip = sm->gameOverMusic;
            ch->playDelayed(1.5f);
        }
    }
    // Input first, then the controller: the controller must not see one more frame of input.
    if (PlayerInput* input = object().getComponent<PlayerInput>()) input->setEnabled(false);
    if (FirstPersonController* fpc = object().getComponent<FirstPersonController>()) fpc->setEnabled(false);
    // The animator stays off while alive; switched on it plays the fall.
    if (Animator* anim = object().getComponentInChildren<Animator>(true)) anim->setEnabled(true);
    if (Text* label = playerHealthUI.get()) label->object().setActive(false);
    HUDManager::showMiddleDot(false);
    WeaponManager::showGunInHand(false);
    if (SceneObject* panel = world().findActive("WeaponPanel")) panel->setActive(false);
    if (ScreenFader* fader = object().getComponent<ScreenFader>()) fader->StartFade();
    startRoutine(InterstitialAfterFade());
    startRoutine(ShowGameOverAfterDelay());
}

// The flash tells of the hit without blinding: its picture is a vignette, clear in the middle
// whatever its strength, and how far it reaches in from the edges follows the health. In good
// health the overlay stands out past the screen, so only the outer part of its ramp is seen (a
// tint in the corners); near death it fits the screen and the edges go deep red. The flash's own
// fade (its alpha) is as it always was.
void Player::spreadBloodByHealth() {
    SceneObject* overlay = bloodyScreen.get();
    RectElement* rect = overlay ? overlay->getComponent<RectElement>() : nullptr;
    if (!rect) return;
    const float health = maxHP > 0 ? std::clamp(static_cast<float>(HP) / static_cast<float>(maxHP), 0.f, 1.f) : 0.f;
    const float beyond = kBloodSpreadAtFullHealth * health;
    rect->anchorMin = {-beyond, -beyond};
    rect->anchorMax = {1.f + beyond, 1.f + beyond};
}

Routine Player::BloodScreenEffect() {
    SceneObject* overlay = bloodyScreen.get();
    if (!overlay) co_return;
    if (!overlay->activeSelf()) overlay->setActive(true);
    Ref<Image> image(overlay->getComponentInChildren<Image>());
    if (Image* img = image.get()) img->color.a = 1.f;
    constexpr double duration = 1.0;
    // Summed in double: a float sum of 1/60 s steps falls a hair short of 1 and would keep
    // the overlay one frame longer than a second.
    double elapsed = 0.0;
    while (elapsed < duration) {
        const double t = std::clamp(elapsed / duration, 0.0, 1.0);
        if (Image* img = image.get()) img->color.a = static_cast<float>(1.0 - t);
        elapsed += world().time().deltaTime();
        co_await NextFrame{};
    }
    // Each hit runs its own fade; the first to finish hides the overlay for all of them.
    if (SceneObject* o = bloodyScreen.get(); o && o->activeSelf()) o->setActive(false);
}

Routine Player::ShowGameOverAfterDelay() {
    co_await WaitSeconds{1.f};
    // The screen is a pointer card: showing it frees the cursor for its buttons.
    if (SceneObject* ui = gameOverUi.get()) ui->setActive(true);
    if (AdService* ads = AdService::instance()) ads->TryShowInterstitialAtTransition();
}

Routine Player::InterstitialAfterFade() {
    float wait = 0.75f;
    if (ScreenFader* fader = object().getComponent<ScreenFader>()) wait = std::clamp(fader->fadeDuration * 0.5f, 0.5f, 2.f);
    co_await WaitRealSeconds{wait};
    if (AdService* ads = AdService::instance()) ads->TryShowInterstitialAtTransition();
}

int Player::Heal(int amount) {
    if (isDead) return 0;
    const int old = HP;
    const int now = std::clamp(saturatingAdd(HP, amount), 0, std::max(maxHP, 0));
    const int added = saturatingSubtract(now, old);
    HP = now;
    if (added <= 0) {
        world().log().info("[Player] HP sudah penuh, tidak ada heal.");
    } else {
        showHealth();
        world().log().info(format("[Player] Healed {0}, HP sekarang {1}/{2}", added, HP, maxHP));
    }
    return added;
}

// ---- the revive ------------------------------------------------------------------------

void Player::OnReviveAdButton() {
    AdService* ads = AdService::instance();
    if (!ads) return;
    // The player may be gone by the time the ad is over (the level left meanwhile): the ad
    // manager writes why the revive did nothing to the log.
    ads->ShowRewardedForRevive([self = Ref<Player>(this)] {
        Player* p = self.get();
        if (!p) throw std::runtime_error("[Player] ReviveFromAd: the player no longer exists; nothing revived");
        p->ReviveFromAd();
    });
}

void Player::ReviveFromAd() {
    isDead = false;
    // From nothing, however far below 0 the last hit left the health: every revive gives
    // back half the maximum, and the healed line says what was given.
    HP = 0;
    Heal(maxHP / 2);

    Transform& t = transform();
    if (SceneObject* point = world().findActive("SafeRevivePoint")) {
        t.setPositionAndRotation(point->transform().position(), point->transform().rotation());
        world().log().info("[Player] Revived at SafeRevivePoint");
    } else {
        t.setPosition(t.position() + Vec3{0.f, verticalLift, 0.f});
        world().log().warning("[Player] SafeRevivePoint not found → fallback ke posisi lama");
    }

    if (PlayerInput* input = object().getComponent<PlayerInput>()) input->setEnabled(true);
    if (FirstPersonController* fpc = object().getComponent<FirstPersonController>()) fpc->setEnabled(true);
    // Back to the standing pose the fall left, then off again, as while alive.
    if (Animator* anim = object().getComponentInChildren<Animator>(true)) {
        anim->rebind();
        anim->evaluate(0.f);
        anim->setEnabled(false);
    }
    if (Text* label = playerHealthUI.get()) label->object().setActive(true);
    HUDManager::showMiddleDot(true);
    // The panel the death hid is inactive, so this finds it only when something else showed
    // it meanwhile; weaponPanelHUD brings it back.
    if (SceneObject* panel = world().findActive("WeaponPanel")) panel->setActive(true);
    if (SceneObject* panel = weaponPanelHUD.get()) panel->setActive(true);
    WeaponManager::showGunInHand(true);
    if (SceneObject* ui = gameOverUi.get()) ui->setActive(false);
    if (ScreenFader* fader = object().getComponent<ScreenFader>())
        if (Image* img = fader->fadeImage.get()) img->object().setActive(false);
    PushAwayNearbyZombies();
    startRoutine(ReviveProtection());
    world().log().info("[Player] ReviveFromAd() selesai, posisi: " + toText(t.position()));
}

void Player::PushAwayNearbyZombies() {
    constexpr float kNavSearchRadius = 2.f;
    constexpr float kHandOffSeconds = 1.5f;
    constexpr float kAgentPauseSeconds = 0.75f;
    const Vec3 p = transform().position();
    NavMesh* nav = world().service<NavMesh>();
    for (SceneObject* o : world().findAllWithTag(enemyTag)) {
        const Vec3 z = o->transform().position();
        const Vec3 away = z - p;
        const float dist = away.length();
        if (dist > pushAwayRadius) continue;
        const Vec3 dir = dist > 0.00001f ? away / dist : Vec3{};
        const Vec3 target = z + dir * pushAwayDistance;
        Vec3 dest = target;
        Vec3 onMesh;
        if (nav && nav->samplePosition(target, kNavSearchRadius, onMesh)) dest = onMesh;
        if (NavAgent* agent = o->getComponent<NavAgent>()) {
            agent->warp(dest);
            if (ZombieHand* hand = o->getComponentInChildren<ZombieHand>(true))
                startRoutine(DisableZombieHandTemporarily(Ref<ZombieHand>(hand), kHandOffSeconds));
            startRoutine(TempPauseAgent(Ref<NavAgent>(agent), kAgentPauseSeconds));
        } else {
            o->transform().setPosition(dest);
        }
    }
}

Routine Player::TempPauseAgent(Ref<NavAgent> agent, float seconds) {
    NavAgent* a = agent.get();
    if (!a) co_return;
    const bool moved = a->updatePosition, turned = a->updateRotation;
    a->updatePosition = false;
    a->updateRotation = false;
    co_await WaitRealSeconds{seconds};
    if (NavAgent* still = agent.get()) {
        still->updatePosition = moved;
        still->updateRotation = turned;
    }
}

Routine Player::DisableZombieHandTemporarily(Ref<ZombieHand> hand, float seconds) {
    ZombieHand* h = hand.get();
    if (!h) co_return;
    const bool wasEnabled = h->enabled();
    h->setEnabled(false);
    co_await WaitRealSeconds{seconds};
    if (ZombieHand* still = hand.get()) still->setEnabled(wasEnabled);
}

Routine Player::ReviveProtection() {
    isInvulnerable = true;
    co_await WaitRealSeconds{reviveProtectionSeconds};
    isInvulnerable = false;
}

}  // namespace lw

LW_REGISTER_AS(lw::Player, Player) {
    t.field("HP", &lw::Player::HP);
    t.field("maxHP", &lw::Player::maxHP);
    t.field("bloodyScreen", &lw::Player::bloodyScreen);
    t.field("playerHealthUI", &lw::Player::playerHealthUI);
    t.field("gameOverUi", &lw::Player::gameOverUi);
    t.field("isDead", &lw::Player::isDead);
    t.field("enemyTag", &lw::Player::enemyTag);
    t.field("weaponPanelHUD", &lw::Player::weaponPanelHUD);
    t.field("reviveProtectionSeconds", &lw::Player::reviveProtectionSeconds);
    t.field("pushAwayRadius", &lw::Player::pushAwayRadius);
    t.field("pushAwayDistance", &lw::Player::pushAwayDistance);
    t.field("verticalLift", &lw::Player::verticalLift);
    t.op("TakeDamage", &lw::Player::TakeDamage);
    t.op("Heal", &lw::Player::Heal);
    t.op("OnReviveAdButton", &lw::Player::OnReviveAdButton);
}
