#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/Prefs.h"
#include "tests/support/TestWorld.h"

using lw::test::TempDir;

namespace {
struct PrefsFixture : ::testing::Test {
    TempDir dir;
    lw::Log log;
    std::shared_ptr<lw::MemoryLogSink> sink = std::make_shared<lw::MemoryLogSink>();
    PrefsFixture() { log.addSink(sink); }
    std::string path() const { return dir.file("data/prefs.json"); }
};
}  // namespace

TEST_F(PrefsFixture, FirstLaunchReadsDefaultsAndSaveSurvivesARestart) {
    {
        lw::Prefs p(path(), &log);
        EXPECT_EQ(p.getInt("unlockedLevel", 1), 1);
        p.setInt("unlockedLevel", 4);
        EXPECT_TRUE(p.save());  // creates the missing folder
    }
    lw::Prefs again(path(), &log);
    EXPECT_EQ(again.getInt("unlockedLevel", 1), 4);
    EXPECT_TRUE(sink->entries().empty());
    EXPECT_FALSE(std::filesystem::exists(path() + ".tmp")) << "the temporary file is renamed over the old one";
}

TEST_F(PrefsFixture, DamagedFilesAreKeptAsideAndReadAsDefaults) {
    const char* damaged[] = {"{\"unlockedLevel\": 3", "[1, 2]", "{\"unlockedLevel\": \"three\"}",
                             "{\"unlockedLevel\": 99999999999}", "{\"unlockedLevel\": 2147483648}",
                             "{\"unlockedLevel\": -2147483649}", "{\"unlockedLevel\": 18446744073709551615}",
                             "\x01\x02garbage"};
    for (const char* text : damaged) {
        std::filesystem::remove_all(dir.file("data"));
        lw::test::writeFile(path(), text);
        sink->clear();
        lw::Prefs p(path(), &log);
        EXPECT_EQ(p.getInt("unlockedLevel", 1), 1) << text;
        ASSERT_EQ(sink->messages(lw::LogLevel::Warning).size(), 1u) << text;
        EXPECT_NE(sink->entries()[0].message.find(path()), std::string::npos);
        EXPECT_EQ(lw::test::readFile(path() + ".corrupt"), text) << "the damaged file is kept";
        p.setInt("unlockedLevel", 2);
        ASSERT_TRUE(p.save());
        EXPECT_EQ(lw::test::readFile(path() + ".corrupt"), text) << "and not overwritten by the next save";
    }
}

// The extremes of a 32-bit integer are values like any other, not damage.
TEST_F(PrefsFixture, TheLargestAndSmallestIntegersAreReadAsThemselves) {
    lw::test::writeFile(path(), "{\"high\": 2147483647, \"low\": -2147483648}");
    lw::Prefs p(path(), &log);
    EXPECT_EQ(p.getInt("high", 0), 2147483647);
    EXPECT_EQ(p.getInt("low", 0), -2147483647 - 1);
    EXPECT_TRUE(sink->entries().empty());
    EXPECT_FALSE(std::filesystem::exists(path() + ".corrupt"));
}

TEST_F(PrefsFixture, ASecondDamagedFileDoesNotReplaceTheFirstCopy) {
    lw::test::writeFile(path(), "first{");
    { lw::Prefs p(path(), &log); }
    lw::test::writeFile(path(), "second{");
    { lw::Prefs p(path(), &log); }
    EXPECT_EQ(lw::test::readFile(path() + ".corrupt"), "first{");
    EXPECT_EQ(lw::test::readFile(path() + ".corrupt.2"), "second{");
}

TEST_F(PrefsFixture, AnUnwritableLocationFailsLoudly) {
    lw::test::writeFile(dir.file("blocker"), "a file where a folder should be");
    lw::Prefs p(dir.file("blocker/prefs.json"), &log);
    p.setInt("unlockedLevel", 2);
    EXPECT_FALSE(p.save());
    EXPECT_EQ(sink->messages(lw::LogLevel::Error).size(), 1u);
}

TEST(PrefsPath, FollowsTheUsersDataFolder) {
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(lw::Prefs::defaultPath(), "/tmp/xdg-test/lastwave/prefs.json");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(lw::Prefs::defaultPath(), "/home/player/.local/share/lastwave/prefs.json");
}
