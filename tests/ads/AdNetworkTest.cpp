// The simulated ad network with the world's main-thread queue. Built into the suite and,
// with the thread sanitizer, into tests/tsan: it uses the engine core and the network only.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"
#include "engine/core/World.h"

using lw::AdError;
using lw::AdNetwork;
using lw::AdSettings;
using lw::InterstitialAd;
using lw::RewardedAd;

namespace {

// A world with nothing but the network, stepped at a step that adds up exactly.
struct Net {
    std::unique_ptr<lw::World> world = std::make_unique<lw::World>();
    // Points at a service the world owns, so it must not be used once world has been reset.
    AdNetwork* net;
    static constexpr float kStep = 0.125f;
    explicit Net(AdSettings s = {}) {
        net = &world->addService(std::make_unique<AdNetwork>(*world));
        net->configure(s);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->step(kStep);
    }
    int64_t frame() { return world->time().frameCount(); }
};

// At 0.125 s a step the default latency is four steps and a full card eight.
AdSettings quick(double latency = 0.5) {
    AdSettings s;
    s.latency = latency;
    s.interstitialSeconds = 1.0;
    s.rewardedSeconds = 1.0;
    return s;
}

// Gathers what the load callbacks report. The tests declare it after their Net, so the ads it
// holds are destroyed while the network still exists.
struct Loaded {
    std::vector<int64_t> frames;
    std::vector<std::thread::id> threads;
    std::vector<std::string> errors;
    std::unique_ptr<InterstitialAd> interstitial;
    std::unique_ptr<RewardedAd> rewarded;
};

}  // namespace

TEST(AdNetwork, ALoadAnswersOnceOnTheMainThreadAfterItsLatencyOnTheSameFrameEveryRun) {
    std::vector<int64_t> answeredAt;
    // Each run starts from a new world, so a frame that depended on thread timing would show up as
    // a difference between the three answers.
    for (int run = 0; run < 3; ++run) {
        Net n(quick(0.5));
        Loaded got;
        n.step();  // frame 1: both clocks start
        n.net->loadInterstitial("u", {}, [&](std::unique_ptr<InterstitialAd> ad, const AdError* err) {
            got.frames.push_back(n.frame());
            // Compared below with the test's own thread, the one that steps the world: the
            // callback must not run on a worker.
            got.threads.push_back(std::this_thread::get_id());
            if (err) got.errors.push_back(err->message);
            // Ownership comes with the callback; an ad not moved out here would be destroyed when
            // the callback returns.
            got.interstitial = std::move(ad);
        });
        // Twelve steps are 1.5 s, three times the latency, which leaves time for a wrong second
        // answer to appear.
        n.step(12);
        ASSERT_EQ(got.frames.size(), 1u) << "each load completes once";
        EXPECT_EQ(got.threads[0], std::this_thread::get_id());
        EXPECT_TRUE(got.errors.empty());
        ASSERT_TRUE(got.interstitial);
        EXPECT_TRUE(got.interstitial->canShowAd());
        answeredAt.push_back(got.frames[0]);
    }
    // Requested in frame 1; 0.5 s at 0.125 s a frame is four frames on.
    EXPECT_EQ(answeredAt, (std::vector<int64_t>{5, 5, 5}));
}

TEST(AdNetwork, NoFillAnswersWithTheErrorTextAndNoAd) {
    AdSettings s = quick(0.25);
    s.fill = false;
    s.loadError = "Nothing to show here.";
    Net n(s);
    Loaded got;
    n.net->loadRewarded("u", {}, [&](std::unique_ptr<RewardedAd> ad, const AdError* err) {
        EXPECT_FALSE(ad);
        got.errors.push_back(err ? err->message : "(none)");
    });
    n.step(10);
    EXPECT_EQ(got.errors, (std::vector<std::string>{"Nothing to show here."}));
}

TEST(AdNetwork, AnInterstitialHoldsTheWorldForItsLengthThenClosesOnce) {
    Net n(quick(0.0));
    Loaded got;
    n.net->loadInterstitial("u", {}, [&](std::unique_ptr<InterstitialAd> ad, const AdError*) { got.interstitial = std::move(ad); });
    // Even at zero latency the answer comes through the world's queue, so the world is stepped
    // before the ad is used.
    n.step(2);
    ASSERT_TRUE(got.interstitial);
    int closed = 0, failed = 0;
    int64_t closedAt = 0;
    got.interstitial->onAdFullScreenContentClosed = [&] { ++closed; closedAt = n.frame(); };
    got.interstitial->onAdFullScreenContentFailed = [&](const AdError&) { ++failed; };
    // Both clocks and the frame number are read before the show, because the held steps are meant
    // to leave all three unchanged.
    const double gameBefore = n.world->time().time(), realBefore = n.world->time().realTime();
    const int64_t frameBefore = n.frame();
    got.interstitial->show();
    EXPECT_FALSE(got.interstitial->canShowAd()) << "an ad shows once";
    ASSERT_TRUE(n.net->card());
    // One second of card at 0.125 s a step: eight held steps in which nothing moves.
    n.step(8);
    EXPECT_EQ(n.frame(), frameBefore);
    EXPECT_EQ(n.world->time().time(), gameBefore);
    EXPECT_EQ(n.world->time().realTime(), realBefore);
    EXPECT_FALSE(n.net->card());
    EXPECT_EQ(closed, 0) << "the closed event waits for the world's next frame";
    n.step();
    EXPECT_EQ(closed, 1);
    // Two steps came before the show, so frameBefore is 2; the eight held steps leave it there and
    // the event arrives in frame 3.
    EXPECT_EQ(closedAt, frameBefore + 1);
    // Ten more frames in which a repeated closed event would be counted.
    n.step(10);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(failed, 0);
}

TEST(AdNetwork, AFailedShowEndsWithOneFailedEventAndNoCard) {
    AdSettings s = quick(0.0);
    s.showFailure = true;
    s.showError = "Renderer busy.";
    Net n(s);
    Loaded got;
    n.net->loadInterstitial("u", {}, [&](std::unique_ptr<InterstitialAd> ad, const AdError*) { got.interstitial = std::move(ad); });
    n.step(2);
    ASSERT_TRUE(got.interstitial);
    std::vector<std::string> failed;
    int closed = 0;
    got.interstitial->onAdFullScreenContentClosed = [&] { ++closed; };
    got.interstitial->onAdFullScreenContentFailed = [&](const AdError& e) { failed.push_back(e.message); };
    got.interstitial->show();
    // Checked straight after the show, before any step: a failing show does not put up a card even
    // briefly.
    EXPECT_FALSE(n.net->card());
    n.step(5);
    // Comparing the whole list checks the text and that the event came only once in five steps.
    EXPECT_EQ(failed, (std::vector<std::string>{"Renderer busy."}));
    EXPECT_EQ(closed, 0);
}

TEST(AdNetwork, TheRewardComesBeforeOrAfterTheCloseAsSetAndNotAtAllWhenClosedEarly) {
    // One row gives the settings and the exact sequence expected from them, so a missing, extra or
    // swapped event fails the same comparison.
    struct Case {
        const char* order;
        bool withheld;
        std::vector<std::string> events;
    };
    for (const Case& c : {Case{"beforeClose", false, {"reward", "closed"}}, Case{"afterClose", false, {"closed", "reward"}},
                          Case{"beforeClose", true, {"closed"}}}) {
        AdSettings s = quick(0.0);
        ASSERT_EQ(s.set("rewardOrder", c.order), "");
        // When this is set the order has no effect: the third case asks for beforeClose and still
        // gets only the close.
        s.rewardWithheld = c.withheld;
        Net n(s);
        Loaded got;
        n.net->loadRewarded("u", {}, [&](std::unique_ptr<RewardedAd> ad, const AdError*) { got.rewarded = std::move(ad); });
        n.step(2);
        ASSERT_TRUE(got.rewarded);
        std::vector<std::string> events;
        got.rewarded->onAdFullScreenContentClosed = [&] { events.push_back("closed"); };
        got.rewarded->show([&](const lw::AdReward&) { events.push_back("reward"); });
        // Eight of these steps are held by the 1 s card; the rest leave room for both events in
        // either order.
        n.step(20);
        EXPECT_EQ(events, c.events) << c.order << (c.withheld ? ", withheld" : "");
    }
}

TEST(AdNetwork, EventsForADestroyedAdAreDroppedAndAHandlerMayDestroyItsOwnAd) {
    Net n(quick(0.0));
    Loaded got;
    n.net->loadInterstitial("u", {}, [&](std::unique_ptr<InterstitialAd> ad, const AdError*) { got.interstitial = std::move(ad); });
    n.step(2);
    ASSERT_TRUE(got.interstitial);
    int closed = 0;
    got.interstitial->onAdFullScreenContentClosed = [&] {
        // Counted before the reset, because the reset destroys the ad that this handler is a
        // member of.
        ++closed;
        got.interstitial.reset();  // the handler's own ad, from inside it
    };
    got.interstitial->show();
    // Eight held steps, then the frame that delivers the event and a few more in which the network
    // must cope with the ad being gone.
    n.step(12);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(got.interstitial);

    // A load whose answer is still on the way when the world goes: nothing runs, nothing leaks.
    Net late(quick(5.0));
    bool called = false;
    late.net->loadInterstitial("u", {}, [&](std::unique_ptr<InterstitialAd>, const AdError*) { called = true; });
    late.step(2);
    // Only 0.25 s of the 5 s latency have passed, so the load is still waiting when its world is
    // destroyed. From here on late.net points at nothing valid.
    late.world.reset();
    EXPECT_FALSE(called);
}

TEST(AdNetwork, ManyLoadsAnswerInTheOrderTheyWereMadeWhileTheWorkerRuns) {
    Net n(quick(0.0));
    std::vector<int> order;
    // Keeps the ads alive to the end, so none is destroyed while later loads are still being
    // answered.
    std::vector<std::unique_ptr<RewardedAd>> ads;
    for (int i = 0; i < 200; ++i) {
        // The index is captured by value, since the callback runs after the loop has moved on; by
        // reference it would record a later number.
        n.net->loadRewarded("u", {}, [&, i](std::unique_ptr<RewardedAd> ad, const AdError*) {
            order.push_back(i);
            ads.push_back(std::move(ad));
        });
        // Steps after loads 0, 7, 14 and so on, so some answers are delivered while others are
        // still to be requested, and the order must hold across those batches.
        if (i % 7 == 0) n.step();
    }
    n.step(3);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    // Checks that the count of outstanding work returns to zero once every answer is in.
    EXPECT_EQ(n.net->pending(), 0);
}

TEST(AdNetwork, ABannerShowsItselfOnceLoadedAndGoesWhenDestroyed) {
    Net n(quick(0.25));
    n.net->setScreenSize(1920, 1080);
    const lw::AdSize size = n.net->anchoredAdaptiveBannerSize(n.net->currentOrientation(), lw::AdSize::kFullWidth);
    // kFullWidth is replaced by the 1920 set as the screen width, while the explicit 400 in the
    // next check is kept as given.
    EXPECT_EQ(size, (lw::AdSize{1920, 108}));
    EXPECT_EQ(n.net->anchoredAdaptiveBannerSize(lw::AdOrientation::Portrait, 400), (lw::AdSize{400, 86}));
    auto banner = n.net->createBannerView("u", size, lw::AdPosition::Bottom);
    banner->loadAd({});
    EXPECT_TRUE(n.net->shownBanners().empty());
    // Four steps are 0.5 s, twice the latency; no show call is needed, the banner appears when its
    // load is answered.
    n.step(4);
    ASSERT_EQ(n.net->shownBanners().size(), 1u);
    // Destroying the view takes it off the screen and out of the network's count at once, with no
    // step in between.
    banner.reset();
    EXPECT_TRUE(n.net->shownBanners().empty());
    EXPECT_EQ(n.net->bannerViews(), 0);
}

TEST(AdSettings, EachKeyIsCheckedAndABadValueNamesTheKeyAndChangesNothing) {
    AdSettings s;
    EXPECT_EQ(s.setFromText("fill=false"), "");
    EXPECT_FALSE(s.fill);
    EXPECT_EQ(s.setFromText("latency=2"), "");
    EXPECT_EQ(s.latency, 2.0);
    EXPECT_EQ(s.setFromText("rewardOrder=afterClose"), "");
    EXPECT_FALSE(s.rewardBeforeClose);
    EXPECT_EQ(s.setFromText("loadError=Out of ads"), "");
    EXPECT_EQ(s.loadError, "Out of ads");
    // A snapshot taken after the valid changes, so the loop compares against values that already
    // differ from what was there at the start.
    const AdSettings before = s;
    // Covers numbers out of range or not finite, wrong words, an unknown key, a malformed
    // identifier, a missing equals sign, an empty key and an empty value.
    for (const char* bad : {"latency=-1", "latency=nan", "latency=inf", "fill=maybe", "rewardOrder=never", "speed=3",
                            "bannerUnit=ca-123", "latency", "=3", "loadError="}) {
        const std::string err = s.setFromText(bad);
        EXPECT_FALSE(err.empty()) << bad;
        EXPECT_EQ(s.latency, before.latency);
        EXPECT_EQ(s.fill, before.fill);
        EXPECT_EQ(s.bannerUnit, before.bannerUnit);
    }
    EXPECT_NE(s.setFromText("latency=-1").find("latency"), std::string::npos);
    EXPECT_TRUE(AdSettings::validUnitId(s.rewardedAmmoUnit));
    EXPECT_EQ(s.setAll(nlohmann::json{{"fill", 3}, {"latency", 1}}, "settings.json: ads"),
              "settings.json: ads.fill: expected true or false, got 3");
    // Was 2 before the call: the bad fill is reported, yet the valid latency beside it is still
    // applied.
    EXPECT_EQ(s.latency, 1.0);
}
