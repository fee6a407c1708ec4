/*
 * Checks the clips GameSounds produces: the full set of names, sane samples, guns that can be told
 * apart, loudness bands and repeatable synthesis. Most tests read one shared map of clips, built
 * on first use, so they can run in any order as long as none alters a clip. The last two go
 * through a ContentLibrary instead, looking clips up by name and comparing the installed ones with
 * the map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/core/ContentLibrary.h"
#include "game/audio/GameSounds.h"

using lw::AudioClip;
using lw::GameSounds;

namespace {

// Built once per process by the lambda, since making every clip is repeated work the tests can
// share. Two clips with the same name would leave only the later one in the map.
const std::map<std::string, std::shared_ptr<AudioClip>>& clips() {
    static const auto all = [] {
        std::map<std::string, std::shared_ptr<AudioClip>> m;
        for (auto& c : GameSounds::makeAll()) m[c->name()] = c;
        return m;
    }();
    return all;
}

// The floor keeps silence finite: a level of 0 gives -180 dB rather than minus infinity.
float db(float linear) { return 20.f * std::log10(std::max(linear, 1e-9f)); }

// Crossings of zero per second: a rough brightness, enough to tell the guns apart.
float crossingRate(const AudioClip& c) {
    int n = 0;
    auto& s = c.samples();
    // Zero counts as positive, so -0.1, 0, 0.2 is one crossing, not two. A steady 100 Hz tone
    // gives about 200 a second.
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.f) != (s[i] < 0.f);
    return static_cast<float>(n) / c.length();
}

}  // namespace

TEST(GameSounds, EveryClipTheGameNamesExistsWithASensibleLength) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"AK47Shot", .2f, 1.f},       {"MP5Shot", .2f, 1.f},        {"M416Shot", .2f, 1.f},
        {"SHOTGUNShot", .4f, 1.5f},   {"AK47Reload", 1.f, 3.f},     {"MP5Reload", 1.f, 3.f},
        {"M416Reload", 1.f, 3.f},     {"SHOTGUNReload", 1.f, 3.f},  {"EmptyMagazine", .05f, .3f},
        {"GrenadeThrow", .3f, 1.f},   {"GrenadeExplosion", 1.f, 3.f}, {"ZombieWalking", 1.f, 3.f},
        {"ZombieChase", .5f, 2.f},    {"ZombieAttack", .3f, 1.5f},  {"ZombieHurt", .2f, 1.f},
        {"ZombieDeath", 1.f, 3.f},    {"PlayerHurt", .2f, 1.f},     {"PlayerDie", .8f, 2.5f},
        {"GameOverMusic", 3.f, 8.f},  {"AimIn", .1f, .5f},        {"MenuMusic", 6.f, 12.f},
        {"WinSting", 1.f, 3.f},       {"ButtonClick", .05f, .2f},   {"LockedKnock", .2f, .8f},
        {"Footstep", .1f, .4f},       {"AmbienceStreet", 4.f, 10.f}, {"AmbienceYard", 4.f, 10.f},
        {"AmbienceNight", 4.f, 10.f}, {"AmbienceCourtyard", 4.f, 10.f}, {"AmbienceFog", 4.f, 10.f},
    };
    // Together with the lookups below this ties the table to names() in both directions: a sound
    // added without a row here fails on the count.
    EXPECT_EQ(GameSounds::names().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test here, as at() on the next line would throw for a missing name.
        ASSERT_TRUE(clips().count(c.name));
        const AudioClip& clip = *clips().at(c.name);
        EXPECT_GE(clip.length(), c.minSeconds);
        EXPECT_LE(clip.length(), c.maxSeconds);
        EXPECT_GT(clip.rms(), 0.f);
        EXPECT_LE(clip.peak(), 0.951f) << "headroom below full scale";
        for (float s : clip.samples()) ASSERT_TRUE(std::isfinite(s));
        // Edges fade in and out, so starting or cutting a clip does not click.
        EXPECT_LT(std::fabs(clip.samples().front()), 1e-3f);
        EXPECT_LT(std::fabs(clip.samples().back()), 1e-3f);
    }
}

TEST(GameSounds, SameSamplesEveryTime) {
    for (const std::string& name : {std::string("M416Shot"), std::string("ZombieChase"), std::string("GameOverMusic")}) {
        auto again = GameSounds::make(name);
        ASSERT_NE(again, nullptr);
        // Exact equality, with no tolerance: a clip made alone must match the one from makeAll()
        // bit for bit, so synthesis can't depend on the clock or on which clips were made before.
        EXPECT_EQ(again->samples(), clips().at(name)->samples()) << name;
        EXPECT_EQ(again->sampleRate(), clips().at(name)->sampleRate());
    }
    EXPECT_EQ(GameSounds::make("NoSuchSound"), nullptr);
}

TEST(GameSounds, TheFourGunsSoundDifferent) {
    const char* guns[] = {"AK47Shot", "MP5Shot", "M416Shot", "SHOTGUNShot"};
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = i + 1; j < 4; ++j) {
            const AudioClip& a = *clips().at(guns[i]);
            const AudioClip& b = *clips().at(guns[j]);
            float brightness = crossingRate(a) / crossingRate(b);
            // Both must hold: lengths over 0.08 s apart, and a brightness ratio above about 1.16
            // or below about 0.86. The logarithm makes the test the same whichever gun of the pair
            // comes first.
            bool differ = std::fabs(a.length() - b.length()) > 0.08f && std::fabs(std::log(brightness)) > 0.15f;
            EXPECT_TRUE(differ) << guns[i] << " vs " << guns[j] << ": " << a.length() << " s / " << b.length()
                                << " s, brightness ratio " << brightness;
        }
}

TEST(GameSounds, LoudnessIsBalancedByKind) {
    // Loudest 50 ms, in dB below full scale: blasts and shots lead, voices follow, then
    // handling noises, then the dry click and the aim rustle.
    struct Tier {
        std::vector<const char*> names;
        // Inclusive bounds. Neighbouring bands overlap, so a shot at -13 dB and a voice at -11 dB
        // both pass: the bands limit each kind, they don't rank every pair.
        float minDb, maxDb;
    };
    const Tier tiers[] = {
        {{"GrenadeExplosion", "SHOTGUNShot", "AK47Shot", "M416Shot", "MP5Shot"}, -13.f, -7.f},
        {{"ZombieChase", "ZombieAttack", "ZombieHurt", "ZombieDeath", "PlayerHurt", "PlayerDie"}, -16.f, -11.f},
        {{"GameOverMusic", "GrenadeThrow", "ZombieWalking", "WinSting", "MenuMusic"}, -21.f, -13.f},
        {{"AK47Reload", "MP5Reload", "M416Reload", "SHOTGUNReload"}, -22.f, -16.f},
        {{"EmptyMagazine", "AimIn", "ButtonClick", "LockedKnock", "Footstep"}, -28.f, -18.f},
        // The places' air sits under everything the fight makes.
        {{"AmbienceStreet", "AmbienceYard", "AmbienceNight", "AmbienceCourtyard", "AmbienceFog"}, -32.f, -22.f},
    };
    for (const Tier& t : tiers)
        for (const char* n : t.names) {
            float level = db(clips().at(n)->maxWindowRms());
            EXPECT_GE(level, t.minDb) << n;
            EXPECT_LE(level, t.maxDb) << n;
        }
}

TEST(GameSounds, InstallPutsThemInTheLibraryByName) {
    lw::ContentLibrary lib;
    GameSounds::install(lib);
    for (const std::string& n : GameSounds::names()) {
        const AudioClip* c = lib.asset<AudioClip>(n);
        ASSERT_NE(c, nullptr) << n;
        EXPECT_EQ(c->name(), n);
    }
}

// The game starts without making a sound: the installed clips know their lengths at once and
// make their samples when first read, the same samples as made at once.
TEST(GameSounds, InstalledClipsKnowTheirLengthsAndMakeTheSameSamplesWhenRead) {
    lw::ContentLibrary lib;
    const auto& installed = GameSounds::install(lib);
    ASSERT_EQ(installed.size(), GameSounds::names().size());
    for (const auto& c : installed) {
        SCOPED_TRACE(c->name());
        const AudioClip& now = *clips().at(c->name());
        // Count and length are compared before samples() is called, so they are tested without
        // this test having read the samples first.
        EXPECT_EQ(c->sampleCount(), now.sampleCount());
        EXPECT_FLOAT_EQ(c->length(), now.length());
        EXPECT_EQ(c->samples(), now.samples());
        EXPECT_TRUE(c->made());
    }
}
