#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/SceneObject.h"
#include "engine/ads/AdSettings.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdService.h"
#include "game/player/Player.h"
#include "tests/support/TestWorld.h"

namespace lw::test {

// Stands in for the ad manager: counts the interstitial attempts and when they came, on both
// clocks, and the revive's requests for its ad.
class AdsDouble : public Component, public AdService {
public:
    struct Attempt {
        double gameTime;
        double realTime;
    };
    std::vector<Attempt> interstitials;
    void TryShowInterstitialAtTransition() override {
        interstitials.push_back({world().time().time(), world().time().realTime()});
    }
    void LoadBannerAdaptive() override {}
    void HideBannerForGameplay() override {}
    void ShowRewardedForAmmo() override {}
    int reviveRequests = 0;
    void ShowRewardedForRevive(std::function<void()>) override { ++reviveRequests; }
    void onCreate() override { AdService::registerInstance(this, this); }
    void onDestroy() override { AdService::unregisterInstance(this); }
};

// The game's own player, level canvas and sound manager on a flat floor, with no zombies:
// what the player does on its own, with every companion the levels give it.
struct PlayerLevel {
    TestWorld w;
    Player* player = nullptr;
    AdsDouble* ads = nullptr;
    AdManager* adManager = nullptr;

    // With `realAds`, the game's ad manager on the simulated network set so, instead of the
    // double.
    explicit PlayerLevel(nlohmann::json extra = nlohmann::json::array(), const AdSettings* realAds = nullptr);
    World* operator->() { return &w.world(); }
    SceneObject* at(const std::string& path) { return w->findByPath(path); }
    Text& label() { return *at("LevelCanvas/HealthLabel")->getComponent<Text>(); }
    SceneObject& overlay() { return *at("LevelCanvas/BloodOverlay"); }
    Image& overlayImage() { return *overlay().getComponent<Image>(); }
    SceneObject& gameOver() { return *at("LevelCanvas/GameOverScreen"); }
    RecordingAudioBackend& audio() { return *w->service<AudioService>()->recorder(); }
    // Clips started on the player channel, with their game time.
    std::vector<std::pair<std::string, double>> playerSounds();
    int logCount(const std::string& line);
};

}  // namespace lw::test
