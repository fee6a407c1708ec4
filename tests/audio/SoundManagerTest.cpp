/*
 * Tests the game's sound manager with its real template and real clips, so a wrong name or a lost
 * reference in the content fails here as well as a fault in the code. Each test builds a
 * SoundManagerWorld, calls the manager through its static Instance and reads from the recording
 * backend which channel played which clip. Shots share one channel as overlapping one-shots, while
 * each reload has its own channel that restarts. Missing parts are made by clearing the manager's
 * references after loading.
 */
#include <gtest/gtest.h>

#include "game/audio/GameSounds.h"
#include "game/audio/SoundManager.h"
#include "tests/audio/AudioTestSupport.h"

using json = nlohmann::json;
using lw::SoundManager;
using Model = lw::Weapon::WeaponModel;

namespace {

// A level holding the game's own SoundManager template, with the game's own clips.
struct SoundManagerWorld : lw::test::AudioWorld {
    // The clips and the template must be in place before load(), which compiles content that
    // refers to both by name. The manager is appended last, so objects passed in extra come before
    // it in the scene; the test for duplicates relies on that.
    explicit SoundManagerWorld(json extra = json::array()) {
        lw::GameSounds::install(w->content());
        w.addTemplate("SoundManager",
                      json::parse(lw::test::readFile(std::string(LW_CONTENT_DIR) + "/templates/audio/SoundManager.json")));
        extra.push_back({{"template", "SoundManager"}});
        load(extra);
    }
    // Instance is read on each call, so after a scene change this gives the new level's manager.
    // One must exist.
    SoundManager& sm() { return *SoundManager::Instance; }
    // Clips started on one channel, oldest first. Sounds that have ended or been cut still count,
    // as the records are a history.
    std::vector<std::string> played(const std::string& path) {
        std::vector<std::string> out;
        for (auto& r : rec().records())
            if (r.sourcePath == path) out.push_back(r.clip);
        return out;
    }
};

}  // namespace

TEST(SoundManager, TheTemplateWiresEveryChannelAndClip) {
    SoundManagerWorld a;
    SoundManager& s = a.sm();
    for (auto* ch : {&s.ShootingChannel, &s.ReloadingSoundMP5, &s.ReloadingSoundAK47, &s.ReloadingSoundM416,
                     &s.ReloadingSoundSHOTGUN, &s.EmptyMagazine, &s.GrenadeChannel, &s.zombieChannel,
                     &s.zombieChannel2, &s.PlayerChannel})
        EXPECT_TRUE(*ch);
    for (auto* clip : {s.AK47Shot, s.MP5Shot, s.M416Shot, s.SHOTGUNShot, s.grenadeThrowClip, s.grenadeExplosionClip,
                       s.zombieWalking, s.zombieChase, s.zombieAttack, s.zombieHurt, s.zombieDeath, s.playerHurt,
                       s.playerDie, s.gameOverMusic})
        EXPECT_NE(clip, nullptr);
    // The clip of this channel sits on the source itself and not in a field of the manager.
    EXPECT_EQ(s.EmptyMagazine->clip->name(), "EmptyMagazine");
    for (auto* ch : {&s.ShootingChannel, &s.zombieChannel, &s.PlayerChannel}) EXPECT_FALSE((*ch)->playOnAwake);
    a.w.step(10);
    EXPECT_TRUE(a.rec().records().empty()) << "the manager never plays on its own";
}

// Shots are told apart by clip on a shared channel, reloads by channel.
TEST(SoundManager, EachModelHasItsShotAndItsReloadChannel) {
    struct Case {
        Model model;
        const char* shot;
        const char* reloadChannel;
        const char* reloadClip;
    };
    const Case cases[] = {
        {Model::AK47, "AK47Shot", "SoundManager/ReloadingSoundAK47", "AK47Reload"},
        {Model::MP5, "MP5Shot", "SoundManager/ReloadingSoundMP5", "MP5Reload"},
        {Model::M416, "M416Shot", "SoundManager/ReloadingSoundM416", "M416Reload"},
        {Model::SHOTGUN, "SHOTGUNShot", "SoundManager/ReloadingSoundSHOTGUN", "SHOTGUNReload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // A fresh world for each model, so the total of two below proves that no other channel
        // played along.
        SoundManagerWorld a;
        a.sm().PlayShootingSound(c.model);
        a.sm().PlayReloadSound(c.model);
        EXPECT_EQ(a.played("SoundManager/ShootingChannel"), std::vector<std::string>{c.shot});
        EXPECT_EQ(a.played(c.reloadChannel), std::vector<std::string>{c.reloadClip});
        EXPECT_EQ(a.rec().records().size(), 2u);
    }
}

TEST(SoundManager, QuickShotsOverlap) {
    SoundManagerWorld a;
    a.sm().PlayShootingSound(Model::AK47);
    a.w.stepSeconds(0.05);
    a.sm().PlayShootingSound(Model::AK47);
    a.sm().PlayShootingSound(Model::SHOTGUN);
    // Only about 0.07 s after the first shot, while the shortest shot lasts at least 0.2 s, so all
    // three must still sound.
    a.w.step();
    EXPECT_EQ(a.played("SoundManager/ShootingChannel").size(), 3u);
    EXPECT_EQ(a.rec().voiceCount(), 3u) << "no shot cuts another off";
}

TEST(SoundManager, AReloadStartedAgainRestartsItsChannel) {
    SoundManagerWorld a;
    lw::AudioSource& ch = *a.sm().ReloadingSoundM416;
    a.sm().PlayReloadSound(Model::M416);
    a.w.stepSeconds(1.0);
    a.sm().PlayReloadSound(Model::M416);
    a.w.step();
    EXPECT_EQ(a.played("SoundManager/ReloadingSoundM416").size(), 2u);
    EXPECT_EQ(a.rec().voiceCount(), 1u) << "the first run was cut, not overlaid";
    // With the step above this lands about 0.08 s before the end of the restarted run. The next
    // 0.15 s goes past it. Had the second call been ignored, the first run would have ended a
    // second earlier.
    a.w.stepSeconds(ch.clip->length() - 0.1);
    EXPECT_TRUE(ch.isPlaying()) << "the clip runs its full length from the restart";
    a.w.stepSeconds(0.15);
    EXPECT_FALSE(ch.isPlaying());
}

// Values outside the known models are ignored without a log entry, in contrast to a missing
// grenade part.
TEST(SoundManager, AnUnknownModelPlaysNothing) {
    SoundManagerWorld a;
    a.sm().PlayShootingSound(static_cast<Model>(7));
    a.sm().PlayReloadSound(static_cast<Model>(-1));
    a.w.step();
    EXPECT_TRUE(a.rec().records().empty());
    EXPECT_TRUE(a.w.log().entries().empty());
}

// The channel and the clip are checked separately, so with both missing two errors appear, the
// channel's first. Nothing plays unless both are there.
TEST(SoundManager, GrenadeThrowReportsEachMissingPart) {
    struct Case {
        bool channel, clip;
        std::vector<std::string> errors;
        bool plays;
    };
    const Case cases[] = {
        {true, true, {}, true},
        {true, false, {"grenadeThrowClip is NULL!"}, false},
        {false, true, {"GrenadeChannel is NULL!"}, false},
        {false, false, {"GrenadeChannel is NULL!", "grenadeThrowClip is NULL!"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << ", clip " << c.clip);
        SoundManagerWorld a;
        if (!c.channel) a.sm().GrenadeChannel = nullptr;
        if (!c.clip) a.sm().grenadeThrowClip = nullptr;
        // Drops whatever loading wrote, so that the entries compared below come from the one call.
        a.w.log().clear();
        a.sm().PlayGrenadeThrow();
        std::vector<std::string> errors;
        for (auto& e : a.w.log().entries()) {
            EXPECT_EQ(e.level, lw::LogLevel::Error);
            errors.push_back(e.message);
        }
        EXPECT_EQ(errors, c.errors);
        // Clearing the manager's reference leaves the channel's object in the scene, so its path
        // can still be asked for.
        EXPECT_EQ(a.played("SoundManager/GrenadeChannel"),
                  c.plays ? std::vector<std::string>{"GrenadeThrow"} : std::vector<std::string>{});
    }
}

// Unlike the throw, a blast with a part missing is skipped without a log entry. The clip goes
// first and then the channel too, and the single record is from the complete call.
TEST(SoundManager, GrenadeExplosionNeedsChannelAndClipAndSaysNothing) {
    SoundManagerWorld a;
    a.sm().PlayGrenadeExplosion();
    EXPECT_EQ(a.played("SoundManager/GrenadeChannel"), std::vector<std::string>{"GrenadeExplosion"});
    a.sm().grenadeExplosionClip = nullptr;
    a.sm().PlayGrenadeExplosion();
    a.sm().GrenadeChannel = nullptr;
    a.sm().PlayGrenadeExplosion();
    EXPECT_EQ(a.rec().records().size(), 1u);
    EXPECT_TRUE(a.w.log().entries().empty());
}

TEST(SoundManager, ASecondInstanceRemovesItsOwnObject) {
    // "Early" stands before the world's own manager in the scene, so it is created first and
    // claims Instance.
    SoundManagerWorld a(json::array({{{"template", "SoundManager"}, {"name", "Early"}}}));
    lw::SceneObject* early = a->findByPath("Early");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(&SoundManager::Instance->object(), early) << "the first one created keeps the place";
    lw::Ref<lw::SceneObject> second = a->findByPath("SoundManager");
    ASSERT_TRUE(second);
    // Both objects exist straight after loading; the second is gone after a step.
    a.w.step();
    EXPECT_FALSE(second) << "the duplicate goes with its whole object";
    EXPECT_EQ(&SoundManager::Instance->object(), early);
}

TEST(SoundManager, EachLevelHasItsOwn) {
    SoundManagerWorld a;
    // A handle and not a plain pointer, so it can show below that the old manager has gone with
    // its scene.
    lw::Ref<SoundManager> first = SoundManager::Instance;
    a.w.addScene("Next", json::array({{{"template", "SoundManager"}}}));
    a.w.compile();
    a->scenes().load("Next");
    // The new scene is looked at only after these steps, which give the requested load time to
    // happen.
    a.w.step(2);
    EXPECT_FALSE(first) << "not kept across scene loads";
    ASSERT_TRUE(SoundManager::Instance);
    // The new manager has its channels wired as well, so the template works again in a later
    // scene.
    EXPECT_TRUE(SoundManager::Instance->ShootingChannel);
}
