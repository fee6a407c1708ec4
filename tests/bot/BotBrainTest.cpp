#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/bot/BotBrain.h"
#include "engine/core/Quat.h"

using lw::BotBrain;
using lw::BotIntent;
using lw::Percept;
using lw::Vec2;
using lw::Vec3;

namespace {

Percept screen(Percept::Screen s, std::vector<Percept::Button> buttons) {
    Percept p;
    p.screen = s;
    p.realStep = 1.f / 60.f;
    p.buttons = std::move(buttons);
    return p;
}

// A walkable world with no walls: the way is the straight line.
BotBrain brain(const char* skill = "default") {
    return BotBrain(*lw::BotSkill::named(skill), 1, [](Vec3, Vec3 to, std::vector<Vec3>& corners) {
        corners = {to};
        return true;
    });
}

// Frames of the same percept until the brain clicks (or gives up after `frames`).
std::optional<Vec2> firstClick(BotBrain& b, const Percept& p, int frames = 300) {
    for (int i = 0; i < frames; ++i)
        if (BotIntent in = b.think(p); in.click) return in.click;
    return std::nullopt;
}

Percept fight(Vec3 zombie, int magazine) {
    Percept p;
    p.screen = Percept::Screen::Level;
    p.realStep = 1.f / 60.f;
    p.hasPlayer = true;
    p.feet = {0, 0, 0};
    p.eye = {0, 1.7f, 0};
    p.health = 100;
    p.magazine = magazine;
    p.reserve = 90;
    p.zombies = {{zombie, true}};
    // Looking straight at the zombie's chest.
    Vec3 d = zombie + Vec3{0, 1.25f, 0} - p.eye;
    p.yawDegrees = std::atan2(d.x, d.z) / lw::Quat::kDegToRad;
    p.pitchDegrees = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) / lw::Quat::kDegToRad;
    return p;
}

}  // namespace

// Through the menus as a player goes: the buttons it presses on each screen, and where.
TEST(BotBrain, PressesTheButtonEachScreenCallsFor) {
    struct Case {
        const char* what;
        Percept seen;
        std::optional<Vec2> wanted;
    };
    Percept select = screen(Percept::Screen::LevelSelect, {{"Canvas/LevelSelect/Levels/Level1", {100, 300}, true},
                                                           {"Canvas/LevelSelect/Levels/Level2", {300, 300}, true},
                                                           {"Canvas/LevelSelect/Levels/Level3", {500, 300}, true},
                                                           {"Canvas/LevelSelect/Back", {50, 650}, true}});
    select.lockedLevels = {3};
    const Case cases[] = {
        {"main menu", screen(Percept::Screen::MainMenu, {{"Canvas/MainMenu/Quit", {640, 200}, true},
                                                         {"Canvas/MainMenu/Play", {640, 400}, true}}),
         Vec2{640, 400}},
        {"the highest level open", select, Vec2{300, 300}},
        {"next from the win screen", screen(Percept::Screen::Won, {{"LevelCanvas/WinScreen/Retry", {400, 300}, true},
                                                                   {"LevelCanvas/WinScreen/Next", {880, 300}, true}}),
         Vec2{880, 300}},
        {"home when there is no next", screen(Percept::Screen::Won, {{"LevelCanvas/WinScreen/Home", {640, 300}, true}}),
         Vec2{640, 300}},
        {"revive when offered", screen(Percept::Screen::Lost, {{"LevelCanvas/GameOverScreen/Retry", {400, 300}, true},
                                                               {"LevelCanvas/GameOverScreen/Revive", {880, 300}, true}}),
         Vec2{880, 300}},
        {"retry when the revive is not", screen(Percept::Screen::Lost, {{"LevelCanvas/GameOverScreen/Retry", {400, 300}, true},
                                                                        {"LevelCanvas/GameOverScreen/Revive", {880, 300}, false}}),
         Vec2{400, 300}},
        {"nothing to press", screen(Percept::Screen::Other, {}), std::nullopt},
    };
    for (const Case& c : cases) {
        BotBrain b = brain();
        auto got = firstClick(b, c.seen);
        ASSERT_EQ(got.has_value(), c.wanted.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->x, c.wanted->x) << c.what;
            EXPECT_EQ(got->y, c.wanted->y) << c.what;
        }
    }
}

// A revive that brings nothing back leaves the card up: the next press is the retry. And a
// player reads the screen first: no press before the reaction time.
TEST(BotBrain, RetriesWhenTheReviveChangesNothingAndWaitsBeforePressing) {
    BotBrain b = brain("poor");
    Percept lost = screen(Percept::Screen::Lost, {{"LevelCanvas/GameOverScreen/Retry", {400, 300}, true},
                                                  {"LevelCanvas/GameOverScreen/Revive", {880, 300}, true}});
    int frame = 0;
    std::vector<std::pair<int, float>> clicks;
    for (; frame < 600 && clicks.size() < 2; ++frame)
        if (BotIntent in = b.think(lost); in.click) clicks.push_back({frame, in.click->x});
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_GE(clicks[0].first, 60) << "the poor skill reacts in 0.8 s, and reads for 0.3 s more";
    EXPECT_EQ(clicks[0].second, 880.f);
    EXPECT_EQ(clicks[1].second, 400.f);
    EXPECT_GE(clicks[1].first - clicks[0].first, 115) << "two seconds for the first press to be answered";
}

// Lined up on a zombie it fires after its reaction time; a gun whose magazine stands still
// while the trigger is held gets the trigger let go and pressed again; an empty magazine is
// reloaded; one out of sight is not shot at.
TEST(BotBrain, FiresAfterReactingPressesAgainReloadsAndHoldsFireOutOfSight) {
    BotBrain b = brain("good");
    Percept p = fight({0, 0, 10}, 30);
    int firstShot = -1;
    for (int i = 0; i < 60 && firstShot < 0; ++i)
        if (b.think(p).fire) firstShot = i;
    EXPECT_GE(firstShot, 8) << "0.15 s of reaction at 60 frames a second";
    EXPECT_LT(firstShot, 20);

    // The magazine does not move: within a fifth of a second and a little it lets go.
    bool letGo = false;
    for (int i = 0; i < 20 && !letGo; ++i) letGo = !b.think(p).fire;
    EXPECT_TRUE(letGo);
    EXPECT_TRUE(b.think(p).fire) << "and presses again";

    Percept empty = fight({0, 0, 10}, 0);
    bool reloaded = false, firedEmpty = false;
    for (int i = 0; i < 5; ++i) {
        BotIntent in = b.think(empty);
        reloaded = reloaded || in.reload;
        firedEmpty = firedEmpty || in.fire;
    }
    EXPECT_TRUE(reloaded);
    EXPECT_FALSE(firedEmpty);

    Percept hidden = fight({0, 0, 10}, 30);
    hidden.zombies[0].inSight = false;
    bool fired = false;
    for (int i = 0; i < 60; ++i) fired = fired || b.think(hidden).fire;
    EXPECT_FALSE(fired);
}

// Too close, it backs away from the zombie; too far, it walks towards it (moves are in the
// view's terms: y forward).
TEST(BotBrain, KeepsItsDistance) {
    BotBrain near = brain();
    Percept close = fight({0, 0, 3}, 30);
    BotIntent in = near.think(close);
    EXPECT_LT(in.move.y, -0.3f) << "backwards, away from a zombie 3 m ahead";

    BotBrain far = brain();
    Percept distant = fight({0, 0, 30}, 30);
    in = far.think(distant);
    EXPECT_GT(in.move.y, 0.9f) << "forwards, to one 30 m ahead";
}

// Up again through the revive, the bot still holds the gun it had; after a retry the level
// starts afresh with the first gun in hand. Either way a dry gun calls for the other one.
TEST(BotBrain, KeepsItsGunThroughARevive) {
    Percept dry = fight({0, 0, 10}, 0);
    dry.reserve = 0;
    Percept lost = screen(Percept::Screen::Lost, {{"LevelCanvas/GameOverScreen/Retry", {400, 300}, true},
                                                  {"LevelCanvas/GameOverScreen/Revive", {880, 300}, true}});
    struct Case {
        const char* name;
        int pressesOnTheCard;  // 1: the revive, 2: the revive, then the retry
        int slotWhenDryAgain;
        int revives;
    };
    for (const Case& c : {Case{"revived", 1, 1, 1}, Case{"retried", 2, 2, 0}}) {
        BotBrain b = brain("good");
        int took = 0;
        for (int i = 0; i < 5 && !took; ++i) took = b.think(dry).selectSlot;
        ASSERT_EQ(took, 2) << c.name << ": the first gun is dry";
        int presses = 0;
        for (int i = 0; i < 900 && presses < c.pressesOnTheCard; ++i)
            if (b.think(lost).click) ++presses;
        ASSERT_EQ(presses, c.pressesOnTheCard) << c.name;
        // Well after the switch's wait: the gun in hand is dry again.
        Percept back = fight({0, 0, 10}, 0);
        back.reserve = 0;
        back.gameTime = 30.0;
        int next = 0;
        for (int i = 0; i < 200 && !next; ++i) {
            BotIntent in = b.think(back);
            next = in.selectSlot;
            if (next) {
                EXPECT_TRUE(in.otherGun) << c.name;
            }
        }
        EXPECT_EQ(next, c.slotWhenDryAgain) << c.name;
        EXPECT_EQ(b.revives(), c.revives) << c.name;
    }
}

// A grenade in hand that the brain did not mean to keep (a revive in grenade mode, a throw
// that never lined up) is thrown within seconds: the trigger is pressed and let go, which
// throws it, whether or not the view ever comes within the throw's tolerance.
TEST(BotBrain, NeverKeepsAGrenadeInHandWithoutThrowingIt) {
    const struct {
        const char* what;
        Vec3 zombie;
        float yawOff;  // the view this far off the aim, and it never turns (a stuck look)
    } cases[] = {
        {"looking at the target", {0, 0, 12}, 0.f},
        {"looking away", {0, 0, 12}, 40.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BotBrain b = brain();
        Percept p = fight(c.zombie, 30);
        p.yawDegrees += c.yawOff;
        p.controls = {{"ThrowButton", {1500, 150}, {1740, 390}}};
        ASSERT_TRUE(p.grenadeInHand());
        bool pressed = false, released = false;
        for (int i = 0; i < 3 * 60 && !released; ++i) {
            BotIntent in = b.think(p);
            EXPECT_FALSE(in.grenade) << "already in hand: no second GRENADE";
            if (in.fire) pressed = true;
            else if (pressed) released = true;
        }
        EXPECT_TRUE(pressed && released) << "thrown within three seconds";
    }
}

// Low on health with a health pickup 12 m away and the zombie far: the bot runs there.
TEST(BotBrain, RunsToAPickupItNeeds) {
    BotBrain b = brain();
    Percept p = fight({0, 0, 30}, 30);
    p.health = 30;
    p.pickups = {{{12, 0, 0}, Percept::PickupKind::Health}};
    BotIntent in = b.think(p);
    EXPECT_TRUE(in.sprint);
    EXPECT_GT(in.move.length(), 0.5f);
    p.health = 90;
    BotBrain calm = brain();
    EXPECT_FALSE(calm.think(p).sprint) << "not needed: it walks in on the zombie";
}
