/*
 * Plays the menu flow headless and checks it through the program's log, exit code and prefs file.
 * MenuRun copies the real menus beside two levels that hold only a canvas, and run() writes a
 * script of frame-numbered actions and starts the program on it. The tests then strip the log
 * prefixes with messages() and search the rest with indexOf(). Both helpers work on exact log
 * text, so a reworded message in the game has to be changed here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::readFile;
using lw::test::runLastwave;
using lw::test::TempDir;
using lw::test::writeFile;

namespace {

// The program with a copy of the game's content in which the levels are just their canvas,
// so the menu and end-screen flow runs on the real menus without the rest of a level.
struct MenuRun : ::testing::Test {
    // Declared first because content and prefs are built from it, and members are initialised in
    // declaration order.
    TempDir dir;
    std::string content = dir.file("content");
    std::string prefs = dir.file("prefs.json");

    void SetUp() override {
        namespace fs = std::filesystem;
        const std::string real = LW_CONTENT_DIR;
        fs::create_directories(content + "/scenes");
        // Only the parent is made here: the recursive copy below creates templates/ui itself.
        fs::create_directories(content + "/templates");
        fs::copy(real + "/scenes/MainMenu.json", content + "/scenes/MainMenu.json");
        fs::copy(real + "/scenes/LevelSelect.json", content + "/scenes/LevelSelect.json");
        fs::copy(real + "/templates/ui", content + "/templates/ui", fs::copy_options::recursive);
        writeFile(content + "/scenes/Scenes/Level01.json", R"({"objects": [{"template": "LevelCanvas"}]})");
        // The second level uses the final canvas, so the build list holds both kinds of level
        // canvas.
        writeFile(content + "/scenes/Scenes/Level02.json", R"({"objects": [{"template": "LevelCanvasFinal"}]})");
        writeFile(content + "/settings.json",
                  R"({"buildList": ["MainMenu", "LevelSelect", "Scenes/Level01", "Scenes/Level02"]})");
        lw::test::writeContentIndex(content);
    }
    // Overwrites the script on each call but leaves prefs alone, so a test can write prefs before
    // the run and read back afterwards what the program saved. The extra arguments go after the
    // common ones.
    lw::test::ProgramResult run(const std::string& script, std::vector<std::string> extra = {}) {
        std::string p = dir.file("script.txt");
        writeFile(p, script);
        std::vector<std::string> args{"--headless", "--content", content, "--prefs", prefs, "--input", p};
        args.insert(args.end(), extra.begin(), extra.end());
        return runLastwave(args);
    }
};

// The log messages without their frame and time prefix.
std::vector<std::string> messages(const std::string& out) {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Drops three space-separated fields: lvl is the second space and msg the third. "f=3 A B
        // Game is quitting" has them at 3, 5 and 7, and the message starts at 8. A line without
        // any space gives npos and is left out.
        size_t lvl = line.find(' ', line.find(' ') + 1);
        size_t msg = line.find(' ', lvl + 1);
        if (msg != std::string::npos) v.push_back(line.substr(msg + 1));
    }
    return v;
}

// Compares whole messages and returns the first match. Tests use >= 0 for "was logged" and -1 for
// "was not logged".
int indexOf(const std::vector<std::string>& v, const std::string& s) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == s) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST_F(MenuRun, PlayThenALockedAndAnOpenLevel) {
    // The prefs file does not exist yet, so only level 1 is open. Level 2 is clicked first, while
    // the level select is still up; the click on level 1 a frame later leaves that screen.
    auto r = run("3 click Canvas/MainMenu/Play\n"
                 "8 click Canvas/LevelSelect/Levels/Level2   # locked on a first launch\n"
                 "9 click Canvas/LevelSelect/Levels/Level1\n"
                 "12 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto m = messages(r.out);
    EXPECT_GE(indexOf(m, "[Input] click on Canvas/LevelSelect/Levels/Level2 ignored (not interactable or hidden)"), 0)
        << r.out;
    EXPECT_GE(indexOf(m, "[GameManager] Loading scene: Scenes/Level01"), 0) << r.out;
    EXPECT_EQ(indexOf(m, "[GameManager] Coba load scene: Scenes/Level02"), -1);
}

TEST_F(MenuRun, ResetProgressFromTheLevelSelectIsSaved) {
    // Level 2 is open at the start with this value, so the ignored click on it after the reset
    // shows that the buttons on screen were locked again, not just the saved number.
    writeFile(prefs, R"({"unlockedLevel": 4})");
    // The reset click is followed by UpArrow and Return, each released a frame after it goes down,
    // and only then is level 2 tried.
    auto r = run("2 click Canvas/LevelSelect/Levels/Level4\n"
                 "3 click Canvas/LevelSelect/ResetProgress\n"
                 "4 key UpArrow down\n5 key UpArrow up\n"
                 "6 key Return down\n7 key Return up\n"
                 "8 click Canvas/LevelSelect/Levels/Level2\n"
                 "9 quit\n",
                 {"--scene", "LevelSelect"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto m = messages(r.out);
    // No level manager when starting here: the open level 4 button does nothing.
    EXPECT_EQ(indexOf(m, "[Input] click on Canvas/LevelSelect/Levels/Level4 ignored (not interactable or hidden)"), -1);
    EXPECT_GE(indexOf(m, "[levelMenu] Progress direset → hanya Level 1 terbuka."), 0) << r.out;
    EXPECT_GE(indexOf(m, "[Input] click on Canvas/LevelSelect/Levels/Level2 ignored (not interactable or hidden)"), 0);
    // Read after the program has ended, so this is what it left on disk. The text includes the
    // space after the colon and so depends on how the file is laid out.
    EXPECT_NE(readFile(prefs).find("\"unlockedLevel\": 1"), std::string::npos);
}

TEST_F(MenuRun, QuitButtonEndsTheProgram) {
    // No quit line; the frame limit only guards against a button that does nothing.
    auto r = run("3 click Canvas/MainMenu/Quit\n", {"--frames", "100000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(messages(r.out).back(), "Game is quitting");
    // The search starts at size - 2, before the closing newline, and so finds the one that ends
    // the line before. In "a\nbc\n" it starts at 3, finds index 1 and returns "bc\n". With a
    // single line rfind gives npos, and npos + 1 is 0: the whole output.
    std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    // rfind with position 0 is a prefix test; the space after the 3 keeps frames such as 30 from
    // matching.
    EXPECT_EQ(last.rfind("f=3 ", 0), 0u) << "written in the frame of the click: " << last;
}

TEST_F(MenuRun, HomeFromAFrozenLevelAndBack) {
    // The clock is stopped while the fade started at frame 5 may still matter, and Home is called
    // directly on its component rather than clicked. The later clicks then have to work although
    // the time scale was 0 when the level was left.
    auto r = run("5 call LevelCanvas ScreenFader StartFade\n"
                 "20 timescale 0\n"
                 "21 call LevelCanvas DeathUIController OnClickHome\n"
                 "23 click Canvas/MainMenu/Play\n"
                 "28 click Canvas/LevelSelect/Back\n"
                 "30 quit\n",
                 {"--level", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto m = messages(r.out);
    int home = indexOf(m, "[UI] Home clicked ✅");
    ASSERT_GE(home, 0) << r.out;
    // The two messages have to be neighbours: nothing else may be logged between the click and the
    // return to the menu.
    EXPECT_EQ(m[static_cast<size_t>(home) + 1], "[GameManager] Back to Home Menu");
    // Back in the main menu with the clock running, so Play and Back work again.
    EXPECT_EQ(indexOf(m, "[Input] click on Canvas/MainMenu/Play ignored (not interactable or hidden)"), -1);
    EXPECT_EQ(r.err.find("no object"), std::string::npos) << r.err;
}
