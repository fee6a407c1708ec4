/*
 * Drives the ad manager through whole scenes on the simulated network and judges it by its log
 * lines, its ad slots and the network's state. AdsWorld installs the services, configures the
 * network, loads the first scene and only then takes the manager from its static Instance. The Ads
 * fixture inherits that harness, while the two plain tests build their world in the test body.
 * Time advances in fixed steps, and the game clock stands still under a full-screen card, so
 * longer waits name a clock reading to reach.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"
#include "engine/core/SceneObject.h"
#include "game/ads/AdManager.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::AdManager;
using lw::AdNetwork;
using lw::AdSettings;
using lw::test::TestWorld;

namespace {

// A refused TryShowInterstitialAtTransition logs this line and kSkipped, one each, so the tests
// count the two separately.
constexpr const char* kNotReady = "[Ads] Interstitial not ready / cooldown.";
constexpr const char* kSkipped = "[Ads] Interstitial skipped.";
constexpr const char* kLoaded = "[Ads] Interstitial loaded.";
// A step that adds up exactly, so "120 s later" is exactly 120 s.
constexpr float kStep = 0.125f;

// The ad manager in a menu scene, on the simulated network with short loads and cards.
struct AdsWorld {
    TestWorld w;
    // Borrowed from AdManager::Instance; null until start() has loaded the first scene.
    AdManager* ads = nullptr;
    AdNetwork* net = nullptr;

    // The times are whole numbers of kStep, 0.25 s being two steps and 0.5 s four, so events fall
    // on predictable frames.
    static AdSettings quick() {
        AdSettings s;
        s.latency = 0.25;
        s.interstitialSeconds = 0.5;
        s.rewardedSeconds = 0.5;
        return s;
    }
    // With settle false the test body begins before the start-up has been answered. With it true,
    // eight steps (1 s) pass, twice what the start-up and the loads need together.
    void start(AdSettings s = quick(), bool settle = true) {
        w.installServices();
        w.addScene("Menu", json::parse(R"([{"name": "AdManager", "components": [{"type": "AdManager"}]}])"));
        w.addScene("Other", json::parse(R"([{"name": "AdManager", "components": [{"type": "AdManager"}]},
                                              {"name": "Thing"}])"));
        w.compile();
        net = AdNetwork::of(w.world());
        // Must come before loadFirstScene: the manager takes its settings from the network as it
        // is created.
        net->configure(s);
        w->loadFirstScene("Menu");
        ads = AdManager::Instance.get();
        if (settle) step(8);  // start-up, then the loads: 0.25 s each
    }
    void step(int frames = 1) { w.step(frames, kStep); }
    // Steps until the game clock reads `t` (a multiple of the step), held frames included.
    void stepTo(double t) {
        while (w->time().time() < t - 1e-9 || net->card()) step();
    }
    int count(const std::string& line) { return w.log().count(line); }
    // Gives the frame of the first entry whose message equals the line exactly, or -1 when there
    // is none, so callers check the result before doing arithmetic with it.
    int64_t frameOf(const std::string& line) {
        for (auto& e : w.log().entries())
            if (e.message == line) return e.frame;
        return -1;
    }
};

// Test bodies call start, step and count directly through this base, and each test gets a fresh
// world because gtest builds a new fixture object for it.
struct Ads : ::testing::Test, AdsWorld {};

}  // namespace

TEST_F(Ads, StartsTheNetworkThenLoadsTheBannerTheInterstitialAndBothRewardedAds) {
    start();
    const auto m = w.log().messages();
    const int init = w.log().indexOf("[AdManager] Pubwave initialized.");
    // Stops the test here when the line is missing, because the next check indexes the messages at
    // init + 1.
    ASSERT_GE(init, 0);
    EXPECT_EQ(m[static_cast<size_t>(init) + 1], "[AdManager] Banner requested.");
    EXPECT_EQ(count(kLoaded), 1);
    ASSERT_TRUE(ads->bannerView);
    EXPECT_TRUE(ads->bannerView->loaded());
    EXPECT_EQ(ads->bannerView->unitId(), net->settings().bannerUnit);
    EXPECT_EQ(ads->bannerView->size().width, 1920) << "the banner spans the screen";
    ASSERT_TRUE(ads->interstitialAd);
    ASSERT_TRUE(ads->rewardedAdRevive);
    ASSERT_TRUE(ads->rewardedAdAmmo);
    EXPECT_TRUE(ads->rewardedAdRevive->canShowAd());
    // A persistent object outlives a scene change, which the test with the Other scene depends on.
    EXPECT_TRUE(w->findByPath("AdManager")->persistent());
}

TEST_F(Ads, CallsBeforeTheNetworkHasStartedFindNothingLoaded) {
    start(quick(), false);
    ads->TryShowInterstitialAtTransition();
    EXPECT_EQ(count(kNotReady), 1);
    EXPECT_EQ(count(kSkipped), 1);
    // The callback fails the test if it ever runs, now or in the steps below.
    ads->ShowRewardedForRevive([] { FAIL() << "no ad, no revive"; });
    EXPECT_EQ(count("[Ads] Rewarded (revive) not ready!"), 1);
    // Six steps are 0.75 s, well past the 0.25 s start-up: the early calls must neither prevent it
    // nor make it run twice.
    step(6);
    EXPECT_EQ(count("[AdManager] Pubwave initialized."), 1);
}

TEST_F(Ads, TheFirstInterstitialShowsAtOnceThenTheCooldownHoldsUntilExactly120Seconds) {
    start();
    ASSERT_TRUE(ads->CanShowInterstitial()) << "the first one is never held back";
    // Read just before the show, in the same frame, so it equals the moment the cooldown counts
    // from.
    const double first = w->time().time();
    ads->TryShowInterstitialAtTransition();
    EXPECT_EQ(count(kSkipped), 0);
    EXPECT_TRUE(net->card());
    // This second is game time, so the card's own length is not part of it; it leaves room for the
    // closed event and the 0.25 s reload.
    stepTo(first + 1.0);
    EXPECT_EQ(count("[Ads] Interstitial closed → preload next"), 1);
    EXPECT_EQ(count(kLoaded), 2) << "the next one is loaded at once";

    stepTo(first + 30.0);
    ads->TryShowInterstitialAtTransition();
    EXPECT_EQ(count(kNotReady), 1);
    EXPECT_EQ(count(kSkipped), 1);
    EXPECT_FALSE(net->card());

    // One step short of the limit, at 119.875 s, the show is refused; the next step lands on 120
    // s. The step is a power of two, so the sums carry no rounding error that could blur the
    // boundary.
    stepTo(first + 120.0 - kStep);
    EXPECT_FALSE(ads->TryShowInterstitial());
    stepTo(first + 120.0);
    EXPECT_TRUE(ads->TryShowInterstitial()) << "equality passes";
}

TEST_F(Ads, TimeOnTheFrozenWinScreenDoesNotCountTowardTheCooldown) {
    start();
    const double first = w->time().time();
    ASSERT_TRUE(ads->TryShowInterstitial());
    stepTo(first + 10.0);
    w->time().setTimeScale(0.f);
    step(200 * 8);  // 200 s of real time
    w->time().setTimeScale(1.f);
    // Frames went on at scale 0 but game time did not: only 10 s have passed since the show. A
    // cooldown on real time would have seen over 200 s and let this one through.
    EXPECT_FALSE(ads->TryShowInterstitial());
    stepTo(first + 120.0);
    EXPECT_TRUE(ads->TryShowInterstitial());
}

TEST_F(Ads, AFailedShowStillStartsTheCooldownAndLoadsAnotherInterstitial) {
    AdSettings s = quick();
    s.showFailure = true;
    s.showError = "Renderer busy.";
    start(s);
    const double at = w->time().time();
    EXPECT_TRUE(ads->TryShowInterstitial()) << "a show was started";
    // The stamp is taken when the show is asked for, not when a card closes, which is why a show
    // that fails uses up the cooldown too.
    EXPECT_EQ(ads->lastShownTime(), static_cast<float>(at));
    // Four steps are 0.5 s, enough for the failed event and the 0.25 s load that follows it.
    step(4);
    EXPECT_EQ(count("[Ads] Interstitial show fail: Renderer busy."), 1);
    EXPECT_EQ(count(kLoaded), 2);
    ASSERT_TRUE(ads->interstitialAd);
    EXPECT_FALSE(ads->TryShowInterstitial()) << "loaded, but inside the cooldown";
}

TEST_F(Ads, AfterALoadErrorNoInterstitialIsAskedForAgain) {
    AdSettings s = quick();
    s.fill = false;
    s.loadError = "No fill.";
    start(s);
    EXPECT_EQ(count("[Ads] Interstitial load fail: No fill."), 1);
    EXPECT_EQ(count("[Ads] Rewarded(Revive) load fail: No fill."), 1);
    EXPECT_EQ(count("[Ads] Rewarded(Ammo) load fail: No fill."), 1);
    step(40);
    EXPECT_EQ(net->pending(), 0) << "no retry is scheduled";
    ads->TryShowInterstitialAtTransition();
    EXPECT_EQ(count(kSkipped), 1);
    // Another 5 s, to show that the refused transition did not ask for a load either: the failure
    // count stays at 1.
    step(40);
    EXPECT_EQ(count("[Ads] Interstitial load fail: No fill."), 1);
}

TEST_F(Ads, TheBannerIsMadeOnceReplacedWhenReloadedAndHidingNoneDoesNothing) {
    start();
    ads->HideBanner();
    // Hiding destroys the view, it does not just make it invisible, so the network is left with
    // none.
    EXPECT_EQ(net->bannerViews(), 0);
    ads->HideBannerForGameplay();
    EXPECT_EQ(net->bannerViews(), 0);
    ads->ShowMenuBanner();
    // The second call finds the banner already there and must not make another.
    ads->ShowMenuBanner();
    EXPECT_EQ(net->bannerViews(), 1);
    // Taken before the reload, because LoadBannerAdaptive replaces the object bannerView points
    // to; the id is what tells the new one from the old.
    const uint64_t firstId = ads->bannerView->id();
    ads->LoadBannerAdaptive();
    EXPECT_EQ(net->bannerViews(), 1) << "the old banner is destroyed";
    EXPECT_NE(ads->bannerView->id(), firstId);
    step(4);
    EXPECT_EQ(net->shownBanners().size(), 1u);
    ads->HideBannerForGameplay();
    EXPECT_TRUE(net->shownBanners().empty());
    EXPECT_FALSE(ads->bannerView);
}

TEST_F(Ads, ASecondAdManagerInALaterSceneRemovesItselfAndTheFirstKeepsItsCooldown) {
    start();
    ASSERT_TRUE(ads->TryShowInterstitial());
    stepTo(w->time().time() + 1.0);
    const float stamp = ads->lastShownTime();
    w->scenes().load("Other");
    // Gives the scene change and the second manager's removal time to finish before the managers
    // are counted.
    step(3);
    EXPECT_EQ(AdManager::Instance.get(), ads);
    EXPECT_EQ(static_cast<int>(w->findAll<AdManager>().size()), 1);
    EXPECT_EQ(ads->lastShownTime(), stamp);
    // Still one line in the whole run: the second manager must not start the network again before
    // it goes.
    EXPECT_EQ(count("[AdManager] Pubwave initialized."), 1);
    EXPECT_TRUE(w->findActive("Thing"));
}

TEST(AdsRevive, TheReviveRunsExactlyOneFrameAfterTheRewardAndNeverInsideIt) {
    // The revive must keep the same distance from the reward whether the close comes after it or
    // before it, so both orders run through the same checks, each in a new world.
    for (const char* order : {"beforeClose", "afterClose"}) {
        SCOPED_TRACE(order);
        AdsWorld a;
        auto& w = a.w;
        AdSettings s = AdsWorld::quick();
        ASSERT_EQ(s.set("rewardOrder", order), "");
        a.start(s);
        // These local names let the body read like the fixture tests while working on this pass's
        // own world.
        AdManager* ads = a.ads;
        auto stepTo = [&](double t) { a.stepTo(t); };
        auto count = [&](const std::string& l) { return a.count(l); };
        auto frameOf = [&](const std::string& l) { return a.frameOf(l); };
        auto step = [&](int n) { a.step(n); };
        // Inside the reward callback the revive must not run yet: the card is still being
        // closed and the network is calling.
        bool rewardSeen = false;
        // Keeps the frame of each run, so the size shows how often the revive ran and the value
        // shows when.
        std::vector<int64_t> ran;
        ads->ShowRewardedForRevive([&] {
            // Evaluated inside the revive: true only if the reward had already been logged,
            // exactly once, by then.
            rewardSeen = w.log().count("[Ads] User watched rewarded (revive).") == 1;
            ran.push_back(w->time().frameCount());
        });
        stepTo(w->time().time() + 1.0);
        const int64_t reward = frameOf("[Ads] User watched rewarded (revive).");
        ASSERT_GE(reward, 0);
        ASSERT_EQ(ran.size(), 1u);
        // A reward logged in frame 20, say, must revive in frame 21; an equal number would mean it
        // ran inside the reward's own frame.
        EXPECT_EQ(ran[0], reward + 1);
        EXPECT_EQ(count("[Ads] Rewarded(Revive) closed → reload"), 1);
        EXPECT_TRUE(rewardSeen);
        // 2.5 s more cover the close, the wait and the reload, none of which may run the revive
        // again.
        step(20);
        EXPECT_EQ(ran.size(), 1u);
    }
}

TEST_F(Ads, ReviveBeforeTheAdHasLoadedOnlyLoadsThenTheSecondPressRevivesOnce) {
    AdSettings s = quick();
    s.latency = 2.0;
    start(s, false);
    // Shared by both presses: if the first press's callback were kept for later, the total would
    // be 2.
    int revived = 0;
    ads->ShowRewardedForRevive([&] { ++revived; });
    EXPECT_EQ(count("[Ads] Rewarded (revive) not ready!"), 1);
    EXPECT_FALSE(net->card());
    // Its own load, then the one the network's start-up asks for, which replaces it.
    stepTo(5.0);
    ASSERT_TRUE(ads->rewardedAdRevive);
    ads->ShowRewardedForRevive([&] { ++revived; });
    EXPECT_TRUE(net->card());
    stepTo(w->time().time() + 1.0);
    EXPECT_EQ(revived, 1);
    // Still 1, so the second press found a loaded ad and did not take the refusing path.
    EXPECT_EQ(count("[Ads] Rewarded (revive) not ready!"), 1);
}

TEST_F(Ads, AClosedRewardedAdLoadsAgainHalfASecondOfGameTimeLater) {
    start();
    using Slot = std::unique_ptr<lw::RewardedAd> AdManager::*;
    // Pointers to members let one body check both slots, each through its own show call and log
    // line.
    for (Slot slot : {Slot{&AdManager::rewardedAdRevive}, Slot{&AdManager::rewardedAdAmmo}}) {
        const bool revive = slot == &AdManager::rewardedAdRevive;
        if (revive) ads->ShowRewardedForRevive({});
        else ads->ShowRewardedForAmmo();
        while (net->card()) step();
        step();  // the closed event
        const std::string closed = revive ? "[Ads] Rewarded(Revive) closed → reload" : "[Ads] Rewarded(Ammo) closed → reload";
        ASSERT_EQ(count(closed), 1);
        const double closedAt = w->time().time();
        // Three steps of 0.125 s: still the shown ad; the fourth reaches 0.5 s and loads.
        step(3);
        ASSERT_TRUE(ads->*slot);
        // The shown ad stays in its slot during the wait but is used up, so a filled slot alone
        // does not mean an ad is ready.
        EXPECT_FALSE((ads->*slot)->canShowAd());
        step();
        EXPECT_EQ(w->time().time(), closedAt + 0.5);
        EXPECT_FALSE(ads->*slot) << "the reload empties the slot";
        // The new ad arrives 0.25 s after the slot is emptied, which is two of these three steps.
        step(3);
        ASSERT_TRUE(ads->*slot);
        EXPECT_TRUE((ads->*slot)->canShowAd());
    }
}

TEST_F(Ads, ARewardedShowDoesNotTouchTheInterstitialCooldown) {
    start();
    const double first = w->time().time();
    ASSERT_TRUE(ads->TryShowInterstitial());
    stepTo(first + 60.0);
    // Had this show moved the stamp to 60 s, the last check at 120 s would see only 60 s gone and
    // be refused.
    ads->ShowRewardedForRevive([] {});
    stepTo(first + 61.0);
    EXPECT_EQ(ads->lastShownTime(), static_cast<float>(first));
    EXPECT_FALSE(ads->TryShowInterstitial());
    stepTo(first + 120.0);
    EXPECT_TRUE(ads->TryShowInterstitial());
}

TEST_F(Ads, ARevivethatThrowsIsWrittenToTheLogAndTheServiceCarriesOn) {
    start();
    ads->ShowRewardedForRevive([] { throw std::runtime_error("revive went wrong"); });
    stepTo(w->time().time() + 2.0);
    // Compares the whole list, so the exception's text must be the only error logged, and logged
    // once.
    EXPECT_EQ(w.log().messages(lw::LogLevel::Error), (std::vector<std::string>{"revive went wrong"}));
    ASSERT_TRUE(ads->rewardedAdRevive);
    EXPECT_TRUE(ads->rewardedAdRevive->canShowAd()) << "reloaded as after any close";
    // A second full round shows that the exception left neither the slot nor the revive path
    // stuck.
    int revived = 0;
    ads->ShowRewardedForRevive([&] { ++revived; });
    stepTo(w->time().time() + 1.0);
    EXPECT_EQ(revived, 1);
}

TEST_F(Ads, AnAdClosedEarlyGrantsNothingButStillReloads) {
    AdSettings s = quick();
    s.rewardWithheld = true;
    start(s);
    int revived = 0;
    ads->ShowRewardedForRevive([&] { ++revived; });
    // One second is just enough: a step for the closed event, 0.5 s of waiting and 0.25 s of
    // loading make 0.875 s.
    stepTo(w->time().time() + 1.0);
    EXPECT_EQ(revived, 0);
    EXPECT_EQ(count("[Ads] User watched rewarded (revive)."), 0);
    EXPECT_EQ(count("[Ads] Rewarded(Revive) closed → reload"), 1);
    ASSERT_TRUE(ads->rewardedAdRevive);
    EXPECT_TRUE(ads->rewardedAdRevive->canShowAd());
}

// A level opened before the network has finished starting (the menu's banner already
// hidden for play) does not get the menu's banner put over it when the start-up completes;
// the menus bring it back when they are shown again.
TEST_F(Ads, ABannerHiddenForPlayBeforeStartUpStaysHidden) {
    start(quick(), false);
    ads->LoadBannerAdaptive();
    // Comes while the start-up is still pending, so the manager has to remember the hide until the
    // start-up completes.
    ads->HideBannerForGameplay();
    step(8);
    EXPECT_EQ(count("[AdManager] Pubwave initialized."), 1);
    EXPECT_EQ(count("[AdManager] Banner requested."), 1) << "only the menu's own request";
    EXPECT_EQ(net->bannerViews(), 0);
    ASSERT_TRUE(ads->interstitialAd) << "the rest of the start-up runs";
    // The hide is not final: an explicit request afterwards brings the banner back.
    ads->LoadBannerAdaptive();
    step(4);
    EXPECT_EQ(net->shownBanners().size(), 1u);
}

// The ad-unit identifiers are configuration: the run's overrides over settings.json reach the
// ad manager as it is created, before any scene has finished loading.
TEST(AdsConfiguration, TheUnitIdentifiersComeFromTheNetworksSettingsAndTheRunsOverrides) {
    // Built by hand because AdsWorld::start() calls configure(), and here the values must come
    // through the overrides.
    TestWorld w;
    w.installServices();
    w.addScene("Menu", json::parse(R"([{"name": "AdManager", "components": [{"type": "AdManager"}]}])"));
    w.compile();
    AdNetwork::of(w.world())->setOverrides({"interstitialUnit=pw-app-1234567890123456/9999999999", "latency=0"});
    w->loadFirstScene("Menu");
    AdManager* ads = AdManager::Instance.get();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->INTERSTITIAL_ID, "pw-app-1234567890123456/9999999999");
    // Not overridden, so it keeps the default; overriding one key leaves the others alone.
    EXPECT_EQ(ads->BANNER_ID, AdSettings{}.bannerUnit);
    EXPECT_TRUE(AdSettings::validUnitId(ads->REWARDED_ID_REVIVE));
    EXPECT_TRUE(AdSettings::validUnitId(ads->REWARDED_ID_AMMO));
    w.step(2);
    EXPECT_EQ(w.log().count("[AdManager] Pubwave initialized."), 1) << "no latency: answered at once";
}
