#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/RewardedAd.h"
#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/input/PlayerInput.h"
#include "engine/nav/NavAgent.h"
#include "engine/ui/Image.h"
#include "game/zombies/ZombieHand.h"
#include "kits/FirstPersonController.h"
#include "tests/player/PlayerLevel.h"

using json = nlohmann::json;
using lw::Vec3;
using lw::test::PlayerLevel;

namespace {

lw::AdSettings quickAds(double latency = 0.25) {
    lw::AdSettings s;
    s.latency = latency;
    s.rewardedSeconds = 0.5;
    s.interstitialSeconds = 0.5;
    return s;
}

const char* kPoint = R"({"name": "SafeRevivePoint", "position": [5, 0, 5], "rotation": [0, 90, 0]})";

// A zombie as the push-away sees one: tagged "Enemy", a navigation agent, a hand below it.
json zombie(const std::string& name, Vec3 at, bool agent = true) {
    json o = {{"name", name}, {"tag", "Enemy"}, {"position", {at.x, at.y, at.z}}};
    if (agent) o["components"] = json::parse(R"([{"type": "NavAgent"}])");
    o["children"] = json::parse(R"([{"name": "Hand", "tag": "ZombieHand", "components": [{"type": "ZombieHand", "damage": 10}]}])");
    return o;
}

// The player's level with the real ad manager; dies, presses revive and lets the ad run.
struct Revive {
    lw::AdSettings settings;
    PlayerLevel l;
    explicit Revive(json extra = json::array(), lw::AdSettings s = quickAds()) : settings(s), l(extra, &settings) {
        l.w.stepSeconds(1.0);  // the network starts and the ads load
    }
    lw::Player& p() { return *l.player; }
    lw::AdNetwork& net() { return *lw::AdNetwork::of(l.w.world()); }
    void die(int finalHP) {
        p().TakeDamage(p().HP - finalHP);
        ASSERT_TRUE(p().isDead);
        ASSERT_EQ(p().HP, finalHP);
        // Past the game-over screen and both interstitial attempts, and any ad they showed.
        for (int i = 0; i < 240 || net().card(); ++i) l.w.step();
    }
    // Presses revive and steps until the revive has run (or, with no ad, a few frames).
    void pressAndWatch() {
        p().OnReviveAdButton();
        while (net().card()) l.w.step();
        l.w.step(3);
    }
    int count(const std::string& line) { return l.logCount(line); }
};

}  // namespace

TEST(Revive, EveryDeathIsRevivedWithHalfTheMaximumAtTheRevivePoint) {
    // The last hit may leave any health at or below 0: the revive starts from nothing, so
    // every revive gives back 50 of 100 and says so.
    for (int finalHP : {0, -20, -60}) {
        SCOPED_TRACE(finalHP);
        Revive r(json::array({json::parse(kPoint)}));
        r.die(finalHP);
        ASSERT_TRUE(r.l.gameOver().activeSelf());
        r.pressAndWatch();
        EXPECT_FALSE(r.p().isDead);
        EXPECT_EQ(r.p().HP, 50);
        EXPECT_EQ(r.count("[Player] Healed 50, HP sekarang 50/100"), 1);
        EXPECT_EQ(r.l.label().text, "HEALTH: 50");
        EXPECT_TRUE(r.l.label().object().activeSelf());
        EXPECT_EQ(r.count("[Player] Revived at SafeRevivePoint"), 1);
        EXPECT_EQ(r.count("[Player] ReviveFromAd() selesai, posisi: (5.00, 0.00, 5.00)"), 1);
        const Vec3 at = r.p().transform().position();
        EXPECT_NEAR(at.x, 5.f, 1e-4f);
        EXPECT_NEAR(at.z, 5.f, 1e-4f);
        EXPECT_FALSE(r.l.gameOver().activeSelf());
        EXPECT_FALSE(r.l.at("LevelCanvas/FadeImage")->activeSelf());
        EXPECT_TRUE(r.l.at("LevelCanvas/HUD/WeaponPanel")->activeSelf()) << "weaponPanelHUD brings the panel back";
        auto& o = r.p().object();
        EXPECT_TRUE(o.getComponent<lw::PlayerInput>()->enabled());
        EXPECT_TRUE(o.getComponent<lw::FirstPersonController>()->enabled());
        EXPECT_FALSE(o.getComponentInChildren<lw::Animator>(true)->enabled());
        EXPECT_TRUE(r.p().invulnerable());
    }
}

TEST(Revive, WithoutARevivePointThePlayerIsLiftedWhereTheyDied) {
    Revive r;
    r.die(0);
    // The death does not move the player; the revive lifts by verticalLift from there.
    const Vec3 died = r.p().transform().position();
    r.p().OnReviveAdButton();
    while (r.net().card()) r.l.w.step();
    r.l.w.step(2);
    EXPECT_EQ(r.count("[Player] SafeRevivePoint not found → fallback ke posisi lama"), 1);
    const Vec3 revivedAt = died + Vec3{0.f, 1.f, 0.f};
    EXPECT_EQ(r.count("[Player] Revived at SafeRevivePoint"), 0);
    EXPECT_EQ(r.count("[Player] ReviveFromAd() selesai, posisi: " + lw::toText(revivedAt)), 1);
}

TEST(Revive, NearbyZombiesAreThrownBackAndPausedFarOnesAndOneWithoutAnAgentAsSaid) {
    // The revive point at (5, 0, 5): one zombie 3.9 units out along +x, one 4.1 units out
    // along -x, one on the point itself, and an "Enemy" with no agent 2 units along +z.
    json extra = json::array({json::parse(kPoint), zombie("Near", {8.9f, 0, 5}), zombie("Far", {0.9f, 0, 5}),
                              zombie("OnTop", {5, 0, 5}), zombie("Statue", {5, 0, 7}, false)});
    Revive r(extra);
    auto pos = [&](const char* n) { return r.l.at(n)->transform().position(); };
    const Vec3 far0 = pos("Far"), top0 = pos("OnTop");
    r.die(0);
    const Vec3 near0 = pos("Near");
    const Vec3 farBefore = pos("Far");
    r.p().OnReviveAdButton();
    while (r.net().card()) r.l.w.step();
    // The frame of the reward, then the frame of the revive.
    r.l.w.step(2);
    ASSERT_EQ(r.count("[Player] Revived at SafeRevivePoint"), 1);
    const Vec3 P = r.p().transform().position();
    auto flat = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
    EXPECT_NEAR(flat(pos("Near"), P), flat(near0, P) + 3.f, 0.25f) << "3 units further out, snapped to the mesh";
    EXPECT_NEAR(pos("Far").x, farBefore.x, 1e-3f) << "4.1 units away: untouched";
    (void)far0;
    EXPECT_LT(flat(pos("OnTop"), top0), 0.3f) << "no direction: the nearest mesh point to where it stood";
    EXPECT_NEAR(pos("Statue").z, 10.f, 0.3f) << "moved directly, without an agent";
    auto* nearAgent = r.l.at("Near")->getComponent<lw::NavAgent>();
    auto* topAgent = r.l.at("OnTop")->getComponent<lw::NavAgent>();
    EXPECT_FALSE(nearAgent->updatePosition);
    EXPECT_FALSE(nearAgent->updateRotation);
    EXPECT_FALSE(topAgent->updatePosition);
    EXPECT_TRUE(r.l.at("Far")->getComponent<lw::NavAgent>()->updatePosition);
    EXPECT_FALSE(r.l.at("Near/Hand")->getComponent<lw::ZombieHand>()->enabled());
    EXPECT_FALSE(r.l.at("OnTop/Hand")->getComponent<lw::ZombieHand>()->enabled());
    EXPECT_TRUE(r.l.at("Statue/Hand")->getComponent<lw::ZombieHand>()->enabled()) << "no agent: no pause";
    EXPECT_TRUE(r.l.at("Far/Hand")->getComponent<lw::ZombieHand>()->enabled());
    // Real time: 0.75 s for the agents, 1.5 s for the hands, whatever the time scale.
    r.l->time().setTimeScale(0.f);
    r.l.w.step(48);  // 0.8 s
    EXPECT_TRUE(nearAgent->updatePosition);
    EXPECT_TRUE(nearAgent->updateRotation);
    EXPECT_FALSE(r.l.at("Near/Hand")->getComponent<lw::ZombieHand>()->enabled());
    r.l.w.step(45);  // 1.55 s
    EXPECT_TRUE(r.l.at("Near/Hand")->getComponent<lw::ZombieHand>()->enabled());
    EXPECT_TRUE(r.l.at("OnTop/Hand")->getComponent<lw::ZombieHand>()->enabled());
}

TEST(Revive, HitsDuringTheProtectionDoNothingInRealTimeAtAnyTimeScale) {
    for (float scale : {1.f, 0.25f, 0.f}) {
        SCOPED_TRACE(scale);
        Revive r(json::array({json::parse(kPoint)}));
        r.die(-60);
        r.pressAndWatch();
        ASSERT_EQ(r.p().HP, 50);
        r.l->time().setTimeScale(scale);
        // 2.5 s of real time from the revive, less the frames already stepped.
        for (int i = 0; i < 140; ++i) {
            r.p().TakeDamage(30);
            r.l.w.step();
        }
        EXPECT_EQ(r.p().HP, 50) << "ignored during the protection";
        EXPECT_TRUE(r.p().invulnerable());
        r.l.w.step(12);
        EXPECT_FALSE(r.p().invulnerable());
        r.l->time().setTimeScale(1.f);
        r.p().TakeDamage(30);
        EXPECT_EQ(r.p().HP, 20);
        r.p().TakeDamage(30);
        EXPECT_TRUE(r.p().isDead);
    }
}

TEST(Revive, AFirstPressBeforeTheAdHasLoadedOnlyLoadsTheSecondRevivesOnce) {
    // No fill until the player has died, then ads again.
    lw::AdSettings dry = quickAds();
    dry.fill = false;
    Revive r(json::array({json::parse(kPoint)}), dry);
    r.die(0);
    lw::AdSettings wet = quickAds();
    r.net().configure(wet);
    r.pressAndWatch();
    EXPECT_EQ(r.count("[Ads] Rewarded (revive) not ready!"), 1);
    EXPECT_TRUE(r.p().isDead) << "no ad, no revive";
    EXPECT_TRUE(r.l.gameOver().activeSelf());
    r.l.w.stepSeconds(0.5);  // the load the press started
    r.pressAndWatch();
    EXPECT_FALSE(r.p().isDead);
    EXPECT_EQ(r.count("[Ads] User watched rewarded (revive)."), 1);
    EXPECT_EQ(r.count("[Player] Revived at SafeRevivePoint"), 1);
    EXPECT_EQ(r.count("[Ads] Rewarded (revive) not ready!"), 1);
}

TEST(Revive, ALevelLeftWhileTheAdIsUpRevivesNothingAndSaysWhy) {
    Revive r(json::array({json::parse(kPoint)}));
    r.die(0);
    r.l->scenes().load("PlayerTest");  // takes effect at the end of the next world frame
    r.p().OnReviveAdButton();
    while (r.net().card()) r.l.w.step();
    r.l.w.step(3);
    EXPECT_EQ(r.count("[Ads] User watched rewarded (revive)."), 1);
    EXPECT_EQ(r.l.w.log().messages(lw::LogLevel::Error),
              (std::vector<std::string>{"[Player] ReviveFromAd: the player no longer exists; nothing revived"}));
    EXPECT_EQ(r.count("[Player] Revived at SafeRevivePoint"), 0);
    lw::Player* fresh = r.l->findActive("Player")->getComponent<lw::Player>();
    EXPECT_FALSE(fresh->isDead);
    EXPECT_EQ(fresh->HP, 100);
}
