#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/PlayerInput.h"
#include "engine/ui/Image.h"
#include "game/flow/ScreenFader.h"
#include "kits/FirstPersonController.h"
#include "tests/player/PlayerLevel.h"

using json = nlohmann::json;
using lw::Player;
using lw::test::PlayerLevel;

namespace {

// Sits on the weapon panel, which the death sequence hides late, and notes what the rest of
// the sequence had already done when that happened.
class DeathWitness : public lw::Component {
public:
    bool seen = false, isDead = true, inputEnabled = true, controllerEnabled = true, animatorEnabled = false,
         labelShown = true, fadeStarted = false;
    void onDisable() override {
        lw::SceneObject* p = world().findWithTag("Player");
        seen = true;
        isDead = p->getComponent<Player>()->isDead;
        inputEnabled = p->getComponent<lw::PlayerInput>()->enabled();
        controllerEnabled = p->getComponent<lw::FirstPersonController>()->enabled();
        animatorEnabled = p->getComponent<lw::Animator>()->enabled();
        labelShown = world().findByPath("LevelCanvas/HealthLabel")->activeSelf();
        fadeStarted = world().findByPath("LevelCanvas/FadeImage")->activeSelf();
    }
};

}  // namespace

LW_REGISTER_LOCAL_AS(DeathWitness, DeathWitness) {}

TEST(Player, AHitLowersHealthFlashesAndHurts) {
    PlayerLevel l;
    EXPECT_EQ(l.label().text, "HEALTH: 100");
    EXPECT_FALSE(l.overlay().activeSelf());
    l.player->TakeDamage(30);
    EXPECT_EQ(l.player->HP, 70);
    EXPECT_FALSE(l.player->isDead);
    EXPECT_EQ(l.logCount("Player Hit"), 1);
    EXPECT_EQ(l.label().text, "HEALTH: 70");
    EXPECT_TRUE(l.overlay().activeSelf());
    EXPECT_FLOAT_EQ(l.overlayImage().color.a, 1.f);
    const lw::Color tint = l.overlayImage().color;
    l.w.step(30);
    EXPECT_NEAR(l.overlayImage().color.a, 0.5f, 0.02f);
    EXPECT_EQ(l.overlayImage().color.r, tint.r);  // only the alpha fades
    l.w.step();
    auto sounds = l.playerSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].first, "PlayerHurt");
}

TEST(Player, TheFirstFlashToEndHidesTheOverlayForBoth) {
    PlayerLevel l;
    l.player->TakeDamage(10);
    l.w.step(30);  // half a second
    l.player->TakeDamage(10);
    EXPECT_FLOAT_EQ(l.overlayImage().color.a, 1.f);
    l.w.step(29);
    EXPECT_TRUE(l.overlay().activeSelf());
    l.w.step();  // one second after the first hit
    EXPECT_FALSE(l.overlay().activeSelf());
    l.w.step(40);  // the second fade runs out on a hidden overlay and leaves it hidden
    EXPECT_FALSE(l.overlay().activeSelf());
    EXPECT_EQ(l.logCount("Player Hit"), 2);
}

TEST(Player, AHitToZeroOrBelowKills) {
    struct Case {
        int hp, damage, after;
    };
    for (const Case c : {Case{30, 30, 0}, Case{100, 120, -20}, Case{5, 6, -1}}) {
        SCOPED_TRACE(c.damage);
        PlayerLevel l;
        l.player->HP = c.hp;
        l.player->TakeDamage(0 + 1);  // a scratch first, so the label holds a value above 0
        l.player->HP = c.hp;
        const std::string shown = l.label().text;
        l.w.step(70);  // the scratch's flash is over
        l.player->TakeDamage(c.damage);
        EXPECT_EQ(l.player->HP, c.after);  // not corrected at death
        EXPECT_TRUE(l.player->isDead);
        EXPECT_EQ(l.logCount("Player Died"), 1);
        EXPECT_EQ(l.logCount("Player Hit"), 1);  // only the scratch
        EXPECT_FALSE(l.overlay().activeSelf());  // no flash for the killing hit
        EXPECT_EQ(l.label().text, shown);       // keeps the last value above 0 ...
        EXPECT_FALSE(l.label().object().activeSelf());  // ... and is hidden
        l.w.stepSeconds(2.0);
        auto sounds = l.playerSounds();
        ASSERT_EQ(sounds.size(), 3u);
        EXPECT_EQ(sounds[0].first, "PlayerHurt");
        EXPECT_EQ(sounds[1].first, "PlayerDie");
        EXPECT_EQ(sounds[2].first, "GameOverMusic");
        EXPECT_NEAR(sounds[2].second - sounds[1].second, 1.5, 1.0 / 60 + 1e-6);
    }
}

TEST(Player, TheDeathSequenceSwitchesOffThenFadesAndShowsGameOverASecondLater) {
    PlayerLevel l;
    auto* witness = l.at("LevelCanvas/WeaponPanel")->addComponent<DeathWitness>();
    const double died = l->time().time();
    const double diedReal = l->time().realTime();
    l.player->TakeDamage(100);
    ASSERT_TRUE(witness->seen);
    EXPECT_FALSE(witness->isDead);  // set only after the sequence
    EXPECT_FALSE(witness->inputEnabled);
    EXPECT_FALSE(witness->controllerEnabled);
    EXPECT_TRUE(witness->animatorEnabled);
    EXPECT_FALSE(witness->labelShown);
    EXPECT_FALSE(witness->fadeStarted);  // the fade comes after the weapon panel
    EXPECT_TRUE(l.at("LevelCanvas/FadeImage")->activeSelf());
    EXPECT_FALSE(l.at("LevelCanvas/WeaponPanel")->activeSelf());
    EXPECT_TRUE(l.player->isDead);
    EXPECT_TRUE(l.ads->interstitials.empty());

    l.w.input().setCursorLocked(true);  // as desktop play leaves it
    l.w.input().setCursorVisible(false);
    l.w.step(59);
    EXPECT_FALSE(l.gameOver().activeSelf());
    EXPECT_TRUE(l.w.input().cursorLocked());  // the death itself leaves the cursor alone
    l.w.step();
    EXPECT_TRUE(l.gameOver().activeSelf());
    EXPECT_FALSE(l.w.input().cursorLocked());  // the screen's buttons are in reach of the mouse
    EXPECT_TRUE(l.w.input().cursorVisible());
    ASSERT_EQ(l.ads->interstitials.size(), 1u);
    EXPECT_NEAR(l.ads->interstitials[0].gameTime - died, 1.0, 1e-6);
    // The second attempt: half the default 7 s fade, clamped to 2 s, of real time.
    l.w.stepSeconds(1.5);
    ASSERT_EQ(l.ads->interstitials.size(), 2u);
    EXPECT_NEAR(l.ads->interstitials[1].realTime - diedReal, 2.0, 1.0 / 60 + 1e-6);
    // The fall plays: the camera is far below eye height once the animator has run.
    EXPECT_LT(l.at("Player/Head/Main Camera")->transform().position().y, 0.8f);
    // Time scale, cursor and blood overlay are not the death's business.
    EXPECT_EQ(l->time().timeScale(), 1.f);
}

TEST(Player, TheGameOverWaitIsGameTimeAndTheAdWaitRealTime) {
    PlayerLevel l;
    const double diedReal = l->time().realTime();
    l.player->TakeDamage(200);
    l->time().setTimeScale(0.25f);
    l.w.stepSeconds(0.25 * 2.1);  // 2.1 s of real time
    ASSERT_EQ(l.ads->interstitials.size(), 1u);  // the after-fade attempt, on the real clock
    EXPECT_FALSE(l.gameOver().activeSelf());
    l.w.stepSeconds(0.25 * 2.0);  // 4.1 s real = 1.025 s game
    EXPECT_TRUE(l.gameOver().activeSelf());
    ASSERT_EQ(l.ads->interstitials.size(), 2u);
    EXPECT_NEAR(l.ads->interstitials[1].realTime - diedReal, 4.0, 2.0 / 60);
}

TEST(Player, TheAfterFadeAttemptWaitsHalfTheFadeWithinLimits) {
    struct Case {
        float fade;  // < 0: no fader on the player
        double wait;
    };
    for (const Case c : {Case{7.f, 2.0}, Case{2.f, 1.0}, Case{0.4f, 0.5}, Case{-1.f, 0.75}}) {
        SCOPED_TRACE(c.fade);
        PlayerLevel l;
        auto* fader = l.at("Player")->getComponent<lw::ScreenFader>();
        if (c.fade < 0) {
            l->destroy(fader);
            l.w.step();
        } else {
            fader->fadeDuration = c.fade;
        }
        const double diedReal = l->time().realTime();
        l.player->TakeDamage(100);
        // Either attempt may come first; find the one that is not the game-over screen's.
        l.w.stepSeconds(2.5);
        ASSERT_EQ(l.ads->interstitials.size(), 2u);
        bool found = false;
        for (auto& a : l.ads->interstitials)
            found = found || std::abs(a.realTime - diedReal - c.wait) < 1.0 / 60 + 1e-6;
        EXPECT_TRUE(found);
        EXPECT_TRUE(l.gameOver().activeSelf());  // the screen does not depend on the fader
    }
}

TEST(Player, HealAddsUpToTheMaximumAndSaysSo) {
    struct Case {
        int hp, amount, added, after;
        const char* line;  // null: nothing logged
        const char* label;
    };
    const Case cases[] = {
        {90, 30, 10, 100, "[Player] Healed 10, HP sekarang 100/100", "HEALTH: 100"},
        {40, 25, 25, 65, "[Player] Healed 25, HP sekarang 65/100", "HEALTH: 65"},
        {100, 30, 0, 100, "[Player] HP sudah penuh, tidak ada heal.", "HEALTH: 100"},
        {70, 0, 0, 70, "[Player] HP sudah penuh, tidak ada heal.", "HEALTH: 100"},
        {50, -80, -50, 0, "[Player] HP sudah penuh, tidak ada heal.", "HEALTH: 100"},
        {100, 2147483647, 0, 100, "[Player] HP sudah penuh, tidak ada heal.", "HEALTH: 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        PlayerLevel l;
        l.player->HP = c.hp;
        l.w.log().clear();
        EXPECT_EQ(l.player->Heal(c.amount), c.added);
        EXPECT_EQ(l.player->HP, c.after);
        EXPECT_EQ(l.w.log().messages(), std::vector<std::string>{c.line});
        EXPECT_EQ(l.label().text, c.label);  // unchanged unless health was added
    }
    PlayerLevel dead;
    dead.player->TakeDamage(150);
    dead.w.log().clear();
    EXPECT_EQ(dead.player->Heal(30), 0);
    EXPECT_EQ(dead.player->HP, -50);
    EXPECT_TRUE(dead.w.log().messages().empty());
}

TEST(Player, AZombieHandHitsOncePerContactStart) {
    // A hand hit box the way a zombie carries it: a trigger on a kinematic body, moved in and
    // out of the player by hand here instead of by a swing.
    PlayerLevel l(json::parse(R"([
        {"name": "Zombie", "position": [4, 0, 0], "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}],
         "children": [{"name": "Hand", "tag": "ZombieHand", "position": [0, 1.2, 0],
                       "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.28},
                                      {"type": "ZombieHand", "damage": 15}]}]},
        {"name": "Untagged", "position": [-4, 0, 0], "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}],
         "children": [{"name": "Hand", "position": [0, 1.2, 0],
                       "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.28},
                                      {"type": "ZombieHand", "damage": 50}]}]},
        {"name": "Bare", "position": [0, 0, 4], "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}],
         "children": [{"name": "Hand", "tag": "ZombieHand", "position": [0, 1.2, 0],
                       "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.28}]}]}
    ])"));
    auto reach = [&](const char* who, bool in, lw::Vec3 out) {
        l.at(who)->transform().setPosition(in ? lw::Vec3{0.f, 0.f, 0.3f} : out);
        l.w.step(5);
    };
    reach("Zombie", true, {});
    EXPECT_EQ(l.player->HP, 85);
    l.w.step(60);  // resting inside: no second hit
    EXPECT_EQ(l.player->HP, 85);
    reach("Zombie", false, {4, 0, 0});
    reach("Zombie", true, {});
    EXPECT_EQ(l.player->HP, 70);
    reach("Zombie", false, {4, 0, 0});
    // Neither a hand without the tag nor a tagged box without the component hurts.
    reach("Untagged", true, {});
    reach("Bare", true, {});
    EXPECT_EQ(l.player->HP, 70);
    EXPECT_EQ(l.logCount("Player Hit"), 2);
    // A dead player is left alone.
    l.player->HP = 10;
    reach("Zombie", true, {});
    EXPECT_TRUE(l.player->isDead);
    reach("Zombie", false, {4, 0, 0});
    reach("Zombie", true, {});
    EXPECT_EQ(l.player->HP, -5);
    EXPECT_EQ(l.logCount("Player Died"), 1);
}

TEST(Player, DamageStopsAtTheEndsOfTheIntRange) {
    constexpr int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    // A zombie whose content gives its hand the lowest int as damage.
    PlayerLevel l(json::parse(R"([
        {"name": "Zombie", "position": [4, 0, 0], "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}],
         "children": [{"name": "Hand", "tag": "ZombieHand", "position": [0, 1.2, 0],
                       "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.28},
                                      {"type": "ZombieHand", "damage": -2147483648}]}]}
    ])"));
    l.at("Zombie")->transform().setPosition({0.f, 0.f, 0.3f});
    l.w.step(5);
    EXPECT_EQ(l.player->HP, highest);
    EXPECT_FALSE(l.player->isDead);
    EXPECT_EQ(l.logCount("Player Hit"), 1);
    l.player->TakeDamage(lowest);
    EXPECT_EQ(l.player->HP, highest);
    l.player->TakeDamage(highest);
    EXPECT_TRUE(l.player->isDead);
    l.player->TakeDamage(highest);
    l.player->TakeDamage(highest);
    EXPECT_EQ(l.player->HP, lowest);
}

TEST(Player, EveryCompanionMayBeMissing) {
    lw::test::TestWorld w;
    w.installServices();
    w.addScene("Bare", json::parse(R"([{"name": "Player", "tag": "Player", "components": [{"type": "Player", "HP": 20}]}])"));
    w.compile();
    w->loadFirstScene(0);
    w.step();
    auto* p = w->findActive("Player")->getComponent<Player>();
    p->TakeDamage(5);
    p->TakeDamage(15);
    EXPECT_TRUE(p->isDead);
    w.stepSeconds(3.0);
    EXPECT_TRUE(w.log().contains("Player Hit"));
    EXPECT_TRUE(w.log().contains("Player Died"));
    EXPECT_EQ(p->Heal(10), 0);
}
