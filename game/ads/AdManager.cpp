/*
 * Keeps a banner, an interstitial and two rewarded ads (revive and ammo) requested ahead of use,
 * and shows the full-screen ones on demand. The one instance that wins the claim copies its unit
 * ids from the network's settings, survives scene loads, and starts the first loads once the
 * network is initialized. A full-screen ad then goes round a loop: load into its slot, show,
 * close, load again. Callbacks given to the network hold a Ref and do nothing once the manager is
 * gone. Without an AdNetwork the load methods return early and the slots stay empty.
 */
#include "game/ads/AdManager.h"

#include <exception>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"
#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/hud/HUDManager.h"
#include "game/util/SingleInstance.h"
#include "game/weapons/WeaponManager.h"

namespace lw {

namespace {
// The log text in ShowRewardedForAmmo spells out 70 by itself, so a change here has to be made
// there too.
constexpr int kRewardAmmo = 70;
// Seconds between the closing of a rewarded ad and the request for its successor.
constexpr float kRewardedReloadDelay = 0.5f;
}  // namespace

// Both are defaulted here, where the ad headers are included, because destroying a unique_ptr
// needs the complete type it points to.
AdManager::AdManager() = default;
AdManager::~AdManager() = default;

AdNetwork* AdManager::network() const { return AdNetwork::of(world()); }

void AdManager::onCreate() {
    // The first service stays, with its ads, timers and cooldown.
    if (!claimSingleInstance(Instance, *this)) return;
    // Reached only by the instance that won the claim; a duplicate has returned already and is
    // neither kept across loads nor registered.
    world().keepAcrossLoads(&object());
    registerInstance(this, this);
    if (AdNetwork* net = network()) {
        const AdSettings& s = net->settings();
        // The ids are copied once, before onStart asks for any ad, so a later change to the
        // settings does not reach them.
        BANNER_ID = s.bannerUnit;
        INTERSTITIAL_ID = s.interstitialUnit;
        REWARDED_ID_REVIVE = s.rewardedReviveUnit;
        REWARDED_ID_AMMO = s.rewardedAmmoUnit;
    }
}

void AdManager::onDestroy() { unregisterInstance(this); }

void AdManager::onStart() {
    AdNetwork* net = network();
    // A duplicate that lost the claim must not initialize the network or request ads a second
    // time.
    if (!net || Instance.get() != this) return;
    net->initialize([self = Ref<AdManager>(this)] {
        AdManager* m = self.get();
        if (!m) return;
        m->world().log().info("[AdManager] Pubwave initialized.");
        // Gameplay may have hidden the banner while initialization was still under way; loading it
        // now would bring it back over the game.
        if (!m->bannerHiddenForGameplay) m->LoadBannerAdaptive();
        m->LoadInterstitial();
        m->LoadRewardedRevive();
        m->LoadRewardedAmmo();
    });
}

// ---- banner -----------------------------------------------------------------------------

void AdManager::DestroyBannerIfAny() {
    if (!bannerView) return;
    bannerView->destroy();
    bannerView.reset();
}

void AdManager::LoadBannerAdaptive() {
    AdNetwork* net = network();
    if (!net) return;
    DestroyBannerIfAny();
    // Asking for a banner cancels an earlier hide, so the flag and the banner on screen agree.
    bannerHiddenForGameplay = false;
    const AdSize size = net->anchoredAdaptiveBannerSize(net->currentOrientation(), AdSize::kFullWidth);
    bannerView = net->createBannerView(BANNER_ID, size, AdPosition::Bottom);
    bannerView->loadAd(BuildRequest());
    world().log().info("[AdManager] Banner requested.");
}

void AdManager::ShowMenuBanner() {
    // A banner that already exists is left as it is, so repeated calls make no new request.
    if (!bannerView) LoadBannerAdaptive();
}

void AdManager::HideBannerForGameplay() {
    DestroyBannerIfAny();
    // Set even when there was no banner to destroy: the initialization callback reads it later and
    // then skips the banner.
    bannerHiddenForGameplay = true;
}

void AdManager::HideBanner() { HideBannerForGameplay(); }

// ---- interstitial -----------------------------------------------------------------------

void AdManager::LoadInterstitial() {
    AdNetwork* net = network();
    if (!net) return;
    // The old ad is released before the request goes out, so the slot is empty until the new one
    // arrives and CanShowInterstitial() returns false meanwhile.
    if (interstitialAd) interstitialAd->destroy();
    interstitialAd.reset();
    net->loadInterstitial(INTERSTITIAL_ID, BuildRequest(),
                          [self = Ref<AdManager>(this)](std::unique_ptr<InterstitialAd> ad, const AdError* error) {
        AdManager* m = self.get();
        if (!m) return;
        if (error) {
            // The slot stays empty: nothing asks for another interstitial in this run.
            m->world().log().warning(format("[Ads] Interstitial load fail: {0}", error->message));
            return;
        }
        m->interstitialAd = std::move(ad);
        m->interstitialAd->onAdFullScreenContentClosed = [self] {
            AdManager* m = self.get();
            if (!m) return;
            m->world().log().info("[Ads] Interstitial closed → preload next");
            if (m->interstitialAd) m->interstitialAd->destroy();
            m->interstitialAd.reset();
            m->LoadInterstitial();
        };
        // A failed show uses the ad up just as a close does, so the slot is emptied and refilled
        // in the same way.
        m->interstitialAd->onAdFullScreenContentFailed = [self](const AdError& err) {
            AdManager* m = self.get();
            if (!m) return;
            m->world().log().warning(format("[Ads] Interstitial show fail: {0}", err.message));
            if (m->interstitialAd) m->interstitialAd->destroy();
            m->interstitialAd.reset();
            m->LoadInterstitial();
        };
        m->world().log().info("[Ads] Interstitial loaded.");
    });
}

bool AdManager::CanShowInterstitial() {
    if (!interstitialAd) return false;
    if (!interstitialAd->canShowAd()) return false;
    const float now = static_cast<float>(world().time().time());
    // The limit itself counts as ready. With a cooldown of 60 and the last show at 100, time 159
    // gives 59 and is refused, while 160 gives 60 and passes.
    return now - lastInterstitialShownTime >= interstitialCooldownSeconds;
}

bool AdManager::TryShowInterstitial() {
    if (CanShowInterstitial()) {
        // Stamped before the show: a show that fails still starts a cooldown.
        lastInterstitialShownTime = static_cast<float>(world().time().time());
        interstitialAd->show();
        // True means that show() was called, not that the ad appeared; a failure is reported
        // through onAdFullScreenContentFailed.
        return true;
    }
    world().log().info("[Ads] Interstitial not ready / cooldown.");
    return false;
}

void AdManager::TryShowInterstitialAtTransition() {
    if (!TryShowInterstitial()) world().log().info("[Ads] Interstitial skipped.");
}

// ---- rewarded ---------------------------------------------------------------------------

void AdManager::loadRewarded(std::unique_ptr<RewardedAd> AdManager::*slot, const std::string& unitId,
                             const char* name, Routine (AdManager::*reload)()) {
    AdNetwork* net = network();
    if (!net) return;
    if (this->*slot) (this->*slot)->destroy();
    (this->*slot).reset();
    const std::string placement = name;
    net->loadRewarded(unitId, BuildRequest(),
                      [self = Ref<AdManager>(this), slot, placement, reload](std::unique_ptr<RewardedAd> ad,
                                                                            const AdError* error) {
        AdManager* m = self.get();
        if (!m) return;
        if (error) {
            // No retry: the next show request loads again.
            m->world().log().warning(format("[Ads] Rewarded({0}) load fail: {1}", placement, error->message));
            return;
        }
        m->*slot = std::move(ad);
        (m->*slot)->onAdFullScreenContentClosed = [self, placement, reload] {
            AdManager* m = self.get();
            if (!m) return;
            m->world().log().info(format("[Ads] Rewarded({0}) closed → reload", placement));
            // The routine waits before it loads, so the closed ad stays in its slot for now and is
            // not destroyed while its own callback is running.
            m->startRoutine((m->*reload)());
        };
    });
}

void AdManager::LoadRewardedRevive() {
    loadRewarded(&AdManager::rewardedAdRevive, REWARDED_ID_REVIVE, "Revive", &AdManager::DelayedReloadRewardedRevive);
}

void AdManager::LoadRewardedAmmo() {
    loadRewarded(&AdManager::rewardedAdAmmo, REWARDED_ID_AMMO, "Ammo", &AdManager::DelayedReloadRewardedAmmo);
}

Routine AdManager::DelayedReloadRewardedRevive() {
    co_await WaitSeconds{kRewardedReloadDelay};
    LoadRewardedRevive();
}

Routine AdManager::DelayedReloadRewardedAmmo() {
    co_await WaitSeconds{kRewardedReloadDelay};
    LoadRewardedAmmo();
}

void AdManager::ShowRewardedForRevive(std::function<void()> onRevive) {
    if (rewardedAdRevive && rewardedAdRevive->canShowAd()) {
        // The action moves into the reward callback and runs only if the reward is earned. When no
        // ad is ready it is dropped, and the load requested below does not bring it back: the
        // caller has to ask again.
        rewardedAdRevive->show([self = Ref<AdManager>(this), onRevive = std::move(onRevive)](const AdReward&) {
            AdManager* m = self.get();
            if (!m) return;
            m->world().log().info("[Ads] User watched rewarded (revive).");
            // Never inside the network's callback: the next frame, from the service's own
            // routine, which outlives the level.
            m->startRoutine(m->InvokeNextFrame(onRevive));
        });
        return;
    }
    world().log().warning("[Ads] Rewarded (revive) not ready!");
    LoadRewardedRevive();
}

// The action is taken by value so that the coroutine owns it across the wait, after the ad's
// callback and its captures may be gone. Exceptions are caught and logged here, so a failing
// action does not escape into whatever resumes the routine.
Routine AdManager::InvokeNextFrame(std::function<void()> action) {
    co_await NextFrame{};
    if (!action) co_return;
    try {
        action();
    } catch (const std::exception& e) {
        world().log().error(e.what());
    } catch (...) {
        world().log().error("[AdManager] the action after the reward failed with an unknown exception");
    }
}

void AdManager::ShowRewardedForAmmo() {
    if (rewardedAdAmmo && rewardedAdAmmo->canShowAd()) {
        rewardedAdAmmo->show([self = Ref<AdManager>(this)](const AdReward&) {
            AdManager* m = self.get();
            if (!m) return;
            m->world().log().info("[Ads] User watched rewarded (ammo).");
            WeaponManager* wm = WeaponManager::Instance.get();
            // With no weapon manager present the reward adds no ammo; a missing HUD only skips the
            // redraw.
            if (!wm) return;
            wm->AddAmmo(kRewardAmmo);
            if (HUDManager* hud = HUDManager::Instance.get()) hud->UpdateHUD();
            m->world().log().info("[Ads] +70 ammo diberikan!");
        });
        return;
    }
    world().log().warning("[Ads] Rewarded (ammo) not ready!");
    LoadRewardedAmmo();
}

}  // namespace lw

// Lists what content can set or call by name. ShowRewardedForRevive, which takes a C++ callback,
// is not among the operations, and neither is TryShowInterstitial; content reaches the latter
// through TryShowInterstitialAtTransition, which logs a refusal instead of returning it.
LW_REGISTER_AS(lw::AdManager, AdManager) {
    t.field("interstitialCooldownSeconds", &lw::AdManager::interstitialCooldownSeconds);
    t.op("LoadBannerAdaptive", &lw::AdManager::LoadBannerAdaptive);
    t.op("ShowMenuBanner", &lw::AdManager::ShowMenuBanner);
    t.op("HideBannerForGameplay", &lw::AdManager::HideBannerForGameplay);
    t.op("HideBanner", &lw::AdManager::HideBanner);
    t.op("LoadInterstitial", &lw::AdManager::LoadInterstitial);
    t.op("TryShowInterstitialAtTransition", &lw::AdManager::TryShowInterstitialAtTransition);
    t.op("LoadRewardedRevive", &lw::AdManager::LoadRewardedRevive);
    t.op("LoadRewardedAmmo", &lw::AdManager::LoadRewardedAmmo);
    t.op("ShowRewardedForAmmo", &lw::AdManager::ShowRewardedForAmmo);
}
