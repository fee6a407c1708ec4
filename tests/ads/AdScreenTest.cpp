/*
 * Checks when the on-screen close button ends a simulated ad card, using fed mouse input. Viewer
 * turns the network's automatic closing off, so a card stays up until press() hits the button at a
 * moment when closing is allowed. Each test loads an ad at zero latency, shows it, presses, and
 * then steps once more because the closed event comes after the card has gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdScreen.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"
#include "tests/support/TestWorld.h"

using lw::AdNetwork;
using lw::test::TestWorld;

namespace {

// A card the viewer closes, as in a window: the X takes a press on its rectangle, an
// interstitial's only once its countdown has run, a rewarded one at any time with the
// reward only when watched to the end.
struct Viewer {
    TestWorld w;
    AdNetwork* net = nullptr;
    lw::AdScreen* screen = nullptr;
    Viewer() {
        w.installServices();
        net = AdNetwork::of(w.world());
        screen = w->service<lw::AdScreen>();
        lw::AdSettings s;
        s.latency = 0.0;
        s.interstitialSeconds = 1.0;
        s.rewardedSeconds = 1.0;
        net->configure(s);
        net->setAutoClose(false);
    }
    // Press and release each get their own step, so the world sees the button go down before it
    // sees it come up.
    void press(lw::Vec2 at) {
        w.input().feedMousePosition(at);
        w.input().feedMouseButton(0, true);
        w.step();
        w.input().feedMouseButton(0, false);
        w.step();
    }
};

}  // namespace

TEST(AdScreen, TheCloseButtonClosesAnInterstitialOnlyAfterItsCountdown) {
    Viewer v;
    std::unique_ptr<lw::InterstitialAd> ad;
    v.net->loadInterstitial("u", {}, [&](std::unique_ptr<lw::InterstitialAd> a, const lw::AdError*) { ad = std::move(a); });
    v.w.step(2);
    ASSERT_TRUE(ad);
    int closed = 0;
    ad->onAdFullScreenContentClosed = [&] { ++closed; };
    ad->show();
    ASSERT_TRUE(v.screen);
    const lw::Rect x = v.screen->closeButton();
    EXPECT_FALSE(v.screen->closable());
    v.press(x.center());
    EXPECT_TRUE(v.net->card()) << "not before the countdown has run";
    v.w.step(60);
    EXPECT_TRUE(v.net->card()) << "in a window the card waits for the viewer";
    EXPECT_TRUE(v.screen->closable());
    // Level with the button but 40 units left of its edge, so only the horizontal position misses.
    v.press({x.min.x - 40.f, x.center().y});
    EXPECT_TRUE(v.net->card()) << "a press beside the button";
    v.press(x.center());
    EXPECT_FALSE(v.net->card());
    v.w.step();
    EXPECT_EQ(closed, 1);
}

TEST(AdScreen, ARewardedCardClosedEarlyGrantsNothingWatchedToTheEndGrants) {
    // The two passes differ only in the 60 steps of watching, so a difference in rewards can come
    // from nothing else.
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "early" : "to the end");
        Viewer v;
        std::unique_ptr<lw::RewardedAd> ad;
        v.net->loadRewarded("u", {}, [&](std::unique_ptr<lw::RewardedAd> a, const lw::AdError*) { ad = std::move(a); });
        v.w.step(2);
        ASSERT_TRUE(ad);
        int rewards = 0, closed = 0;
        ad->onAdFullScreenContentClosed = [&] { ++closed; };
        ad->show([&](const lw::AdReward&) { ++rewards; });
        EXPECT_TRUE(v.screen->closable());
        if (!early) v.w.step(60);
        v.press(v.screen->closeButton().center());
        v.w.step();
        EXPECT_FALSE(v.net->card());
        // The closed event comes once in both passes; only the reward depends on how long the card
        // was watched.
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(rewards, early ? 0 : 1);
    }
}
