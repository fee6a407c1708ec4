/*
 * Checks where the game looks for its data folder, its preferences and its content, at three
 * levels. SdlStorage is asked directly under chosen environment variables, GameFiles::choose is
 * given a storage with a fixed answer, and the whole program is run to show that progress is
 * really read and written there. The variables belong to the whole process, so a test holds an
 * Environment for as long as the call or run that depends on them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/GameFiles.h"
#include "engine/core/ContentArchive.h"
#include "engine/core/ContentError.h"
#include "engine/core/FolderArchive.h"
#include "engine/platform/SdlStorage.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::TempDir;
using lw::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Sets the variables that decide the data folder for one scope and puts them back after;
// nullopt unsets one.
struct Environment {
    // Restored front to back, so one instance should set a key only once: a second set of the same
    // key would save the first one's value and put that back last.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    Environment(std::optional<std::string> xdg, std::optional<std::string> home) {
        set("XDG_DATA_HOME", xdg);
        set("HOME", home);
    }
    void set(const std::string& key, const std::optional<std::string>& value) {
        const char* was = std::getenv(key.c_str());
        // The value is copied into a string because a later setenv or unsetenv may overwrite what
        // getenv points to. A null result is stored as nullopt, which keeps "was unset" apart from
        // "was empty".
        saved.push_back({key, was ? std::optional<std::string>(was) : std::nullopt});
        if (value)
            setenv(key.c_str(), value->c_str(), 1);
        else
            unsetenv(key.c_str());
    }
    ~Environment() {
        for (auto& [k, v] : saved) {
            if (v)
                setenv(k.c_str(), v->c_str(), 1);
            else
                unsetenv(k.c_str());
        }
    }
};

// A platform whose data folder is given.
struct FixedStorage : lw::Storage {
    // An empty folder plays the part of a failed lookup, with error as its reason; both are handed
    // out by the same dataFolder call.
    std::string folder, error;
    std::shared_ptr<const lw::ContentArchive> openContent() const override { return nullptr; }
    std::string dataFolder(std::string& e) const override {
        e = error;
        return folder;
    }
};

}  // namespace

// SDL's preference path is where the game kept its preferences before it asked SDL, so a
// player's progress is still found.
TEST(Storage, TheDataFolderIsWhereThePreferencesHaveAlwaysBeen) {
    TempDir dir;
    // For xdg, nullopt leaves the variable unset and an empty string sets it to nothing; both must
    // lead to the folder under home.
    struct Case {
        std::string what;
        std::optional<std::string> xdg, home;
        std::string folder;
    } cases[] = {
        {"XDG_DATA_HOME", dir.file("xdg"), dir.file("home"), dir.file("xdg/lastwave")},
        {"no XDG_DATA_HOME", std::nullopt, dir.file("home"),
         dir.file("home/.local/share/lastwave")},
        {"an empty XDG_DATA_HOME", std::string(), dir.file("home"),
         dir.file("home/.local/share/lastwave")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one round of the loop, so each case starts from the environment the test was
        // run in.
        Environment env(c.xdg, c.home);
        std::string error;
        EXPECT_EQ(lw::SdlStorage().dataFolder(error), c.folder) << error;
        // The test makes none of these folders, so dataFolder has to create them with their
        // parents. The third case expects the same folder as the second and so also covers one
        // that already exists.
        EXPECT_TRUE(fs::is_directory(c.folder));
    }
    // A regular file cannot hold a subfolder, so the lookup fails with the system's reason. HOME
    // is usable here, yet the answer is empty: a bad XDG_DATA_HOME does not fall back to it.
    writeFile(dir.file("blocked"), "a file where the data folder should be");
    Environment env(dir.file("blocked"), dir.file("home"));
    std::string error;
    EXPECT_EQ(lw::SdlStorage().dataFolder(error), "");
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

TEST(Storage, PreferencesGoToTheFlagsFileElseTheDataFolderElseMemory) {
    FixedStorage storage;
    storage.folder = "/data/lastwave";
    lw::Options o;
    lw::GameFiles f = lw::GameFiles::choose(o, storage);
    EXPECT_EQ(f.prefsPath, "/data/lastwave/prefs.json");
    EXPECT_EQ(f.dataFolder, "/data/lastwave");
    EXPECT_EQ(f.warning, "");

    // The flag moves the preferences alone; the data folder stays what the storage answered.
    o.prefsPath = "/elsewhere/progress.json";
    f = lw::GameFiles::choose(o, storage);
    EXPECT_EQ(f.prefsPath, "/elsewhere/progress.json");
    EXPECT_EQ(f.dataFolder, "/data/lastwave") << "screenshots still go to the data folder";

    // Without a data folder a path from the flag still gives the preferences a place, so there is
    // nothing to warn about. Only when that path is emptied too does the warning appear, carrying
    // the storage's reason.
    storage.folder = "";
    storage.error = "neither XDG_DATA_HOME nor HOME environment is set";
    f = lw::GameFiles::choose(o, storage);
    EXPECT_EQ(f.prefsPath, "/elsewhere/progress.json");
    EXPECT_EQ(f.warning, "");
    o.prefsPath = "";
    f = lw::GameFiles::choose(o, storage);
    EXPECT_EQ(f.prefsPath, "") << "kept in memory";
    EXPECT_NE(
        f.warning.find("no data folder to keep the preferences in (neither XDG_DATA_HOME nor HOME"),
        std::string::npos)
        << f.warning;
}

TEST(Storage, TheContentIsTheFolderBesideTheProgram) {
    // The test binary's folder has no content beside it: the message names where it looked.
    try {
        // Expected to throw; if it returns, the next line records the failure, as no exception
        // would reach the checks below.
        lw::SdlStorage().openContent();
        ADD_FAILURE() << "found content beside the test";
    } catch (const lw::ContentError& e) {
        EXPECT_NE(e.file().find("/content"), std::string::npos) << e.what();
        EXPECT_EQ(e.reason(), "content folder not found");
    }
    // The program's build puts a link to the game's content beside it.
    const fs::path beside = fs::path(LW_BINARY).parent_path() / "content";
    lw::FolderArchive shipped(beside);
    EXPECT_TRUE(shipped.read("settings.json", 1 << 20).ok());
    EXPECT_TRUE(shipped.read("fonts/DejaVuSans.ttf", 1 << 20).ok());
}

// The program run without --prefs reads and saves a player's progress where it always was.
TEST(Storage, TheProgramKeepsProgressInTheDataFolder) {
    TempDir dir;
    writeFile(dir.file("script.txt"), "3 call GameManager GameManager CompleteLevel\n");
    // No --prefs here, so the environment decides where progress lives. The three runs share these
    // arguments and differ only in their variables and stored file.
    const std::vector<std::string> args{"--headless",
                                        "--seconds",
                                        "0.2",
                                        "--content",
                                        std::string(LW_FIXTURES_DIR) + "/levels",
                                        "--input",
                                        dir.file("script.txt")};
    {
        Environment env(dir.file("xdg"), dir.file("home"));
        // Level 3 is already unlocked, so completing level 1 must leave it at 3. Had the file been
        // missed, the run would log "Unlock Level 2" as the last block does.
        writeFile(dir.file("xdg/lastwave/prefs.json"), R"({"unlockedLevel": 3})");
        auto r = lw::test::runLastwave(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("CompleteLevel → current=1, unlockedNow=3"), std::string::npos)
            << r.out;
    }
    {
        Environment env(std::nullopt, dir.file("home"));
        writeFile(dir.file("home/.local/share/lastwave/prefs.json"), R"({"unlockedLevel": 1})");
        auto r = lw::test::runLastwave(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("[GameManager] Unlock Level 2"), std::string::npos) << r.out;
        // Compared as parsed JSON, so spacing does not matter but an extra key would fail: 1
        // became 2 and nothing else was written.
        EXPECT_EQ(nlohmann::json::parse(
                      lw::test::readFile(dir.file("home/.local/share/lastwave/prefs.json"))),
                  nlohmann::json({{"unlockedLevel", 2}}));
    }
    {
        // No folder to be had: the run plays on and says its progress is not kept.
        Environment env(std::nullopt, std::nullopt);
        auto r = lw::test::runLastwave(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("warning [Prefs] There is no data folder to keep the preferences in"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("[GameManager] Unlock Level 2"), std::string::npos) << r.out;
    }
}
