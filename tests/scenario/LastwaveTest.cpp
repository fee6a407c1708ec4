/*
 * Plays whole runs of the program from the command line and judges them by exit status, log lines,
 * standard error and the files they leave. Scenario gives each test a scratch folder with its own
 * preferences file, which carries the unlocked level from a run to the checks after it. Tests feed
 * the game through a timed script, written just before the run that reads it, and hasLine looks up
 * the log entries it should cause. Bad arguments, scripts and content must end with status 2,
 * while trouble met during play is logged and the run still ends with 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::readFile;
using lw::test::runLastwave;
using lw::test::TempDir;
using lw::test::writeFile;

namespace {

const std::string kContent = std::string(LW_FIXTURES_DIR) + "/levels";

// dir is declared before prefs because prefs is built from it. The preferences file does not exist
// until a test or a run writes it, so a test starts with nothing unlocked unless it says
// otherwise.
struct Scenario : ::testing::Test {
    TempDir dir;
    std::string prefs = dir.file("prefs.json");
    // Each call writes the same script.txt, so a second script replaces the first. The fixed name
    // also shows up in the error messages that the tests expect.
    std::string script(const std::string& text) {
        std::string p = dir.file("script.txt");
        writeFile(p, text);
        return p;
    }
    // Sets no length for the run; the caller's arguments do that. They are added last, which
    // matters for a flag tested without its value.
    lw::test::ProgramResult run(std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--content", kContent, "--prefs", prefs};
        args.insert(args.end(), extra.begin(), extra.end());
        return runLastwave(args);
    }
};

// Compares only the end of each line, because the frame and time in front vary. The size check
// must come first: for a line shorter than tail the unsigned subtraction would wrap round and
// compare would throw.
bool hasLine(const std::string& out, const std::string& tail) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
}

}  // namespace

TEST_F(Scenario, LevelFlagOpensTheLevelAndTheLogHasOneEntryPerLine) {
    auto r = run({"--frames", "5", "--level", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole line has to match, so a message with a line break in it would fail on its second
    // line, which has no frame or time.
    std::regex line(R"(f=\d+ t=\d+\.\d{3} (info|warning|error) .*)");
    std::istringstream in(r.out);
    int n = 0;
    for (std::string l; std::getline(in, l); ++n) EXPECT_TRUE(std::regex_match(l, line)) << l;
    // Without a lower bound an empty log would pass the loop above.
    EXPECT_GE(n, 4);
    EXPECT_TRUE(hasLine(r.out, "info [GameManager] Coba load scene: Scenes/Level02"));
    EXPECT_TRUE(hasLine(r.out, "info [GameManager] Loading scene: Scenes/Level02"));
}

TEST_F(Scenario, ScriptedCompletionIsSavedAndAMissingLevelIsReported) {
    // The script also covers a comment on its own line and one after a command. The two calls are
    // on separate frames, so the completion comes before the request for level 7.
    auto r = run({"--seconds", "1", "--input", script("# finish level 1, then ask for a level that is not there\n"
                                                       "3 call GameManager GameManager CompleteLevel\n"
                                                       "4 call GameManager GameManager LoadLevel 7   # no such level\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(hasLine(r.out, "info [GameManager] Unlock Level 2"));
    EXPECT_NE(r.out.find("error [GameManager] Scene utk level 7 TIDAK ditemukan."), std::string::npos);
    EXPECT_NE(readFile(prefs).find("\"unlockedLevel\": 2"), std::string::npos);
}

// The damaged file holds a 4, but finishing level 1 saves a 2: the run started from defaults and
// took nothing from the broken text. The old bytes must survive unchanged beside it.
TEST_F(Scenario, ADamagedPreferencesFileIsKeptAndReported) {
    writeFile(prefs, "{\"unlockedLevel\": 4");  // cut off mid-write by some other program
    auto r = run({"--frames", "10", "--input", script("2 call GameManager GameManager CompleteLevel\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("warning [Prefs] " + prefs + " is damaged"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(prefs + ".corrupt"), "{\"unlockedLevel\": 4");
    EXPECT_NE(readFile(prefs).find("\"unlockedLevel\": 2"), std::string::npos);
}

TEST_F(Scenario, LogFileAndFrozenTimeScale) {
    std::string log = dir.file("run.log");
    // At time scale 0 the game clock cannot reach 2 s; the run ends on real time instead.
    auto r = run({"--seconds", "2", "--log", log, "--input", script("1 timescale 0\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With a log file given, nothing goes to standard output as well.
    EXPECT_TRUE(r.out.empty());
    EXPECT_TRUE(hasLine(readFile(log), "info [GameManager] Start called on Level 1"));
}

TEST_F(Scenario, BadInputExitsWithStatusTwoAndSaysWhereAndWhy) {
    // An empty script means that no --input is passed. The --dt case depends on this, since its
    // flag has to stay the last argument to lack a value.
    struct Case {
        std::vector<std::string> args;
        std::string script;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--frames", "ten"}, "", "--frames: expected a whole number"},
        {{"--frames", "5", "--fly"}, "", "unknown flag '--fly'"},
        {{"--dt"}, "", "--dt needs a value"},
        {{"--frames", "5", "--scene", "Nowhere"}, "", "no scene 'Nowhere'"},
        {{"--frames", "5"}, "1 key G down\nx key G up\n", "script.txt:2: expected a frame number"},
        {{"--frames", "5"}, "1 jump\n", "script.txt:1: unknown command 'jump'"},
        {{"--frames", "5"}, "1 key Banana down\n", "script.txt:1: unknown key 'Banana'"},
        {{"--frames", "5"}, "3 key G down\n2 key G up\n", "script.txt:2: frame 2 comes after frame 3"},
        {{"--frames", "5"}, "1 touch 0 down 10\n", "script.txt:1: wrong number of arguments"},
        {{"--frames", "5"}, "2 call Nobody GameManager RetryLevel\n", "script.txt:1: call: no object 'Nobody'"},
        {{"--frames", "5"}, "2 call GameManager GameManager Fly\n", "has no operation 'Fly'"},
        {{"--frames", "5"}, "2 call GameManager GameManager LoadLevel\n", "takes an integer"},
    };
    for (auto& c : cases) {
        auto args = c.args;
        if (!c.script.empty()) {
            args.push_back("--input");
            args.push_back(script(c.script));
        }
        auto r = run(args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << r.err;
    }
}

// A level that no scene of the build list serves is a bad argument on the command line:
// said on standard error, naming the levels there are, with status 2 and nothing run, in a
// window as well; the check comes before the window is opened, so it holds even where none
// could open. A level that is there still opens.
TEST_F(Scenario, ALevelFlagForALevelThatIsNotThereIsABadArgument) {
    for (bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "window" : "headless");
        lw::test::ProgramResult r;
        if (windowed) {
            const char* display = std::getenv("DISPLAY");
            // The value is copied because setenv may invalidate the pointer that getenv returned.
            // Whether the variable was set at all is kept apart, so it can be unset again
            // afterwards and later tests see the same environment.
            const std::string was = display ? display : "";
            setenv("DISPLAY", ":4093", 1);  // no such display: a window could not open there
            r = lw::test::runLastwaveWindowed({"--content", kContent, "--prefs", prefs, "--level", "9"});
            if (display) setenv("DISPLAY", was.c_str(), 1);
            else unsetenv("DISPLAY");
        } else {
            r = run({"--frames", "5", "--level", "9"});
        }
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // Compared in full, so any further output on standard error fails the test too.
        EXPECT_EQ(r.err, "lastwave: --level 9: no scene of the build list serves level 9 (its levels: 1, 2)\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    std::string content = dir.file("content");
    std::filesystem::copy(kContent, content, std::filesystem::copy_options::recursive);
    // A build list with only the menu leaves no levels to name, which takes the other ending of
    // the message.
    writeFile(content + "/settings.json", R"({"buildList": ["MainMenu"]})");
    auto r = runLastwave({"--headless", "--frames", "5", "--content", content, "--prefs", prefs, "--level", "1"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "lastwave: --level 1: no scene of the build list serves level 1 (it has no level scenes)\n");
}

TEST_F(Scenario, ContentErrorsNameFileObjectAndField) {
    std::string content = dir.file("content");
    std::filesystem::copy(kContent, content, std::filesystem::copy_options::recursive);
    // The run does not ask for Level02, so a wrong type must be found even in a scene that the
    // command line leaves out. Nesting Manager under Level checks that the error gives the full
    // object path.
    writeFile(content + "/scenes/Scenes/Level02.json",
              R"({"objects": [{"name": "Level", "children": [{"name": "Manager",
                   "components": [{"type": "GameManager", "currentLevel": "two"}]}]}]})");
    auto r = runLastwave({"--headless", "--frames", "2", "--content", content, "--prefs", prefs});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("scenes/Scenes/Level02.json: object 'Level/Manager': field 'GameManager.currentLevel': "
                         "expected an integer"),
              std::string::npos)
        << r.err;

    // The second entry climbs out of the content folder and must be refused as a scene name.
    // Level02 is still broken at this point, so settings.json has to be reported in spite of that.
    writeFile(content + "/settings.json", R"({"buildList": ["MainMenu", "../../../etc/passwd"]})");
    r = runLastwave({"--headless", "--frames", "2", "--content", content, "--prefs", prefs});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("settings.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("buildList"), std::string::npos) << r.err;
}

TEST_F(Scenario, HelpPrintsTheUsage) {
    auto r = runLastwave({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("usage: lastwave"), std::string::npos);
}

TEST_F(Scenario, ALevelPlayedToTheEndUnlocksTheNext) {
    // Two waves of two on a fixture level; each zombie is shot through `call` once it is out.
    const std::string waves = std::string(LW_FIXTURES_DIR) + "/waves";
    // A call to an object that is not there ends the run with status 2, so each of these frames
    // must fall while a zombie is out. The gap from 22 to 80 leaves time for the second wave.
    auto r = runLastwave({"--headless", "--content", waves, "--prefs", prefs, "--level", "1", "--frames", "150",
                          "--input", script("20 call Zombie Enemy TakeDamage 100\n"
                                            "22 call Zombie Enemy TakeDamage 100\n"
                                            "80 call Zombie Enemy TakeDamage 100\n"
                                            "82 call Zombie Enemy TakeDamage 100\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_TRUE(hasLine(r.out, "info [GameManager] Loading scene: Scenes/Level01"));
    // The unlocked level is logged before it is raised, hence 1 here and 2 on the next line.
    EXPECT_TRUE(hasLine(r.out, "info [GameManager] CompleteLevel → current=1, unlockedNow=1"));
    EXPECT_TRUE(hasLine(r.out, "info [GameManager] Unlock Level 2"));
    EXPECT_TRUE(hasLine(r.out, "info [ZombieSpawnController] All waves completed. Match ended."));
    EXPECT_NE(readFile(prefs).find("\"unlockedLevel\": 2"), std::string::npos) << readFile(prefs);
}

TEST_F(Scenario, InTheFirstLevelTheZombiesFindAndKillAPlayerWhoDoesNothing) {
    auto r = runLastwave({"--headless", "--content", LW_CONTENT_DIR, "--prefs", prefs, "--level", "1", "--seconds", "45"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::regex entry(R"(f=\d+ t=(\d+\.\d{3}) info (Player Hit|Player Died))");
    std::vector<double> hits;
    // -1 stands for still alive. Once the death sets it to a time, any later hit or second death
    // fails the check in the loop, and a run without a death fails the ASSERT_GT.
    double died = -1;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (!std::regex_match(l, m, entry)) continue;
        EXPECT_LT(died, 0) << "a hit after the death: " << l;
        if (m[2] == "Player Hit") hits.push_back(std::stod(m[1]));
        else died = std::stod(m[1]);
    }
    // 100 health, ten a swing: nine hits, the tenth kills.
    EXPECT_EQ(hits.size(), 9u) << r.out;
    ASSERT_GT(died, 0) << r.out;
    EXPECT_FALSE(hasLine(r.out, "info [ZombieSpawnController] All waves completed. Match ended."));
}

// The phone's back button: in a level it pauses, the card's Home goes to the main menu, and
// there back asks before quitting.
TEST_F(Scenario, TheBackButtonPausesThenHomeThenAsksBeforeQuitting) {
    // Each key is released one frame after it goes down. The wait from 51 to 120 gives the main
    // menu time to open before Back is pressed again.
    auto r = run({"--frames", "600", "--level", "1", "--input",
                  script("30 key Back down\n31 key Back up\n"
                         "40 key UpArrow down\n41 key UpArrow up\n"
                         "50 key Return down\n51 key Return up\n"
                         "120 key Back down\n121 key Back up\n"
                         "130 key UpArrow down\n131 key UpArrow up\n"
                         "140 key Return down\n141 key Return up\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(hasLine(r.out, "info [PauseMenu] Paused")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "info [GameManager] Back to Home Menu")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "info [PauseMenu] Quit the game?")) << r.out;
    // Matches only a line that ends in Quit, so the question logged before it does not count.
    EXPECT_TRUE(hasLine(r.out, "info [PauseMenu] Quit")) << r.out;
    // Out of the game at the answer, long before the 600 frames are up.
    const std::regex frame(R"(f=(\d+) )");
    // Ends up as the frame of the last log entry. Return goes down at 140, so nothing may be
    // logged after 141.
    int lastFrame = 0;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), frame), end; it != end; ++it)
        lastFrame = std::stoi((*it)[1]);
    EXPECT_LE(lastFrame, 141) << r.out;
}

// Every object's pose, to the bit, for runs compared across builds and processors.
TEST_F(Scenario, PosesAreWrittenToTheBitAndTheSameForTheSameSeed) {
    std::string a = dir.file("a.poses"), b = dir.file("b.poses");
    auto shipped = [&](const std::string& poses) {
        return runLastwave({"--headless", "--content", LW_CONTENT_DIR, "--prefs", prefs, "--frames", "120", "--level",
                            "1", "--seed", "3", "--poses", poses});
    };
    ASSERT_EQ(shipped(a).exitCode, 0);
    ASSERT_EQ(shipped(b).exitCode, 0);
    std::string text = readFile(a);
    EXPECT_EQ(text, readFile(b));
    // A name, which may hold spaces, then seven numbers in hexadecimal floating point. That form
    // keeps each bit, where a short decimal could round: 0x1.8p+1 is 1.5 times 2, exactly 3.
    std::regex line(R"(\S.* (-?0x[01]\.?[0-9a-f]*p[-+]\d+ ){6}-?0x[01]\.?[0-9a-f]*p[-+]\d+)");
    std::istringstream in(text);
    int n = 0;
    bool player = false;
    for (std::string l; std::getline(in, l); ++n) {
        EXPECT_TRUE(std::regex_match(l, line)) << l;
        // The space after the name keeps out objects whose names merely begin with Player.
        player = player || l.starts_with("Player ");
    }
    EXPECT_GT(n, 10);
    EXPECT_TRUE(player) << text;
    // The folder is not created for the caller; a path that cannot be opened is a bad argument.
    auto bad = run({"--frames", "2", "--poses", dir.file("no/such/folder/p")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--poses: cannot write"), std::string::npos) << bad.err;
}
