#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/ads/AdService.h"

namespace lw::test {

// Stands in for the ad manager: counts what the menus and end screens ask of it. Lives on
// an object kept across scene loads, as the real one does.
class CountingAds : public Component, public AdService {
public:
    int interstitials = 0;
    int bannerLoads = 0;
    int bannerHides = 0;
    void onCreate() override { registerInstance(this, this); }
    void onDestroy() override { unregisterInstance(this); }
    void TryShowInterstitialAtTransition() override { ++interstitials; }
    void LoadBannerAdaptive() override { ++bannerLoads; }
    void HideBannerForGameplay() override { ++bannerHides; }
    void ShowRewardedForAmmo() override {}
    void ShowRewardedForRevive(std::function<void()>) override {}

    static CountingAds& install(World& w) {
        SceneObject* o = w.createObject("Ads");
        w.keepAcrossLoads(o);
        return *o->addComponent<CountingAds>();
    }
};

}  // namespace lw::test
