#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ads/AdService.h"

namespace lw {

class AdNetwork;
class BannerView;
class InterstitialAd;
class RewardedAd;

// The game's one ad service, kept across scene loads: starts the ad network, keeps a
// bottom banner for the menus, an interstitial for level transitions (at most one per
// `interstitialCooldownSeconds` of game time) and two rewarded ads loaded, revive and ammo.
// The network answers on the main thread, so the handlers below change game state freely.
class AdManager : public Component, public AdService {
public:
    static inline Ref<AdManager> Instance;

    // Settings
    float interstitialCooldownSeconds = 120.f;  // Cooldown interstitial (detik) agar tidak terlalu sering tampil.
    // The ad-unit identifiers: configuration of the published game (the network's settings).
    std::string BANNER_ID;
    std::string INTERSTITIAL_ID;
    std::string REWARDED_ID_REVIVE;
    std::string REWARDED_ID_AMMO;

    std::unique_ptr<BannerView> bannerView;
    std::unique_ptr<InterstitialAd> interstitialAd;
    std::unique_ptr<RewardedAd> rewardedAdRevive;
    std::unique_ptr<RewardedAd> rewardedAdAmmo;

    AdManager();
    ~AdManager() override;

    void LoadBannerAdaptive() override;
    void ShowMenuBanner();
    void HideBannerForGameplay() override;
    void HideBanner();
    void LoadInterstitial();
    bool CanShowInterstitial();
    bool TryShowInterstitial();
    void TryShowInterstitialAtTransition() override;
    void LoadRewardedRevive();
    void LoadRewardedAmmo();
    void ShowRewardedForRevive(std::function<void()> onRevive) override;
    void ShowRewardedForAmmo() override;

    float lastShownTime() const { return lastInterstitialShownTime; }

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    AdRequest BuildRequest() const { return {}; }
    void DestroyBannerIfAny();
    AdNetwork* network() const;
    // Loads one rewarded placement into `slot`; `name` is "Revive" or "Ammo".
    void loadRewarded(std::unique_ptr<RewardedAd> AdManager::*slot, const std::string& unitId, const char* name,
                      Routine (AdManager::*reload)());
    Routine InvokeNextFrame(std::function<void()> action);
    Routine DelayedReloadRewardedRevive();
    Routine DelayedReloadRewardedAmmo();

    float lastInterstitialShownTime = -9999.f;
    // Gameplay has begun since the banner was last asked for: a network that finishes
    // starting up now must not put the menus' banner over the level.
    bool bannerHiddenForGameplay = false;
};

}  // namespace lw
