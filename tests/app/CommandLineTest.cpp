/*
 * Checks which command lines the parser accepts and how it words a refusal, then runs the real
 * program to see the same refusals as an exit status and error output. A table covers bad values
 * and combinations of flags, and a second test holds the limits themselves. The last test covers
 * the one check that needs the input script's contents and so cannot be made while parsing.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

namespace {

using lw::CommandLine;

// Every flag with a value it cannot use: the message names the flag and what it wants.
TEST(CommandLine, EveryFlagRefusesValuesItCannotUse) {
    // The messages are matched as substrings, so where several cases share one flag, the first
    // usually spells out more and the others just its start. Numbers stand right beside their
    // limits: 1099511627777 is one above the largest frame count and 4294967296 one above the
    // largest seed. A value such as -1 is judged as a number, while '--frames' after --prefs is
    // taken for a flag and not swallowed as a file name.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        // A frame step that the float of the frame clock turns into 0, or into less than a
        // frame rate anyone runs at, never ends a run; one longer than the clock's cut is not
        // the step the game would play at.
        {{"--dt", "1e-300"}, "--dt: expected a frame step from 0.0001 to 0.3333 seconds"},
        {{"--dt", "0.00001"}, "--dt: expected a frame step from 0.0001"},
        {{"--dt", "0.5"}, "--dt: expected a frame step from 0.0001"},
        {{"--dt", "-0.01"}, "--dt: expected a frame step from 0.0001"},
        {{"--dt", "1e999"}, "--dt: expected a frame step in seconds, got '1e999'"},
        {{"--dt", "nan"}, "--dt: expected a frame step in seconds, got 'nan'"},
        {{"--dt", "0.01s"}, "--dt: expected a frame step in seconds, got '0.01s'"},
        {{"--seconds", "0"}, "--seconds: expected a positive number of seconds up to 1000000000, got '0'"},
        {{"--seconds", "inf"}, "--seconds: expected a positive number"},
        {{"--seconds", "1e300"}, "--seconds: expected a positive number"},
        {{"--seconds", ""}, "--seconds: expected a positive number"},
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 1099511627776, got '0'"},
        {{"--frames", "1099511627777"}, "--frames: expected a whole number from 1"},
        {{"--frames", "99999999999999999999"}, "--frames: expected a whole number from 1"},
        {{"--frames", "5.5"}, "--frames: expected a whole number from 1"},
        {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 4294967295, got '-1'"},
        {{"--seed", "4294967296"}, "--seed: expected a whole number from 0 to 4294967295"},
        {{"--level", "0"}, "--level: expected a whole number from 1 to 9999, got '0'"},
        {{"--level", "10000"}, "--level: expected a whole number from 1 to 9999"},
        {{"--window", "1280"}, "--window: expected WIDTHxHEIGHT in pixels, got '1280'"},
        {{"--window", "1280x"}, "--window height: expected a whole number from 120 to 4320, got ''"},
        {{"--window", "100x576"}, "--window width: expected a whole number from 160 to 7680, got '100'"},
        {{"--window", "1280x9000"}, "--window height: expected a whole number from 120 to 4320"},
        // An empty name would quietly mean the default: for --prefs the player's real file.
        {{"--prefs", ""}, "--prefs needs a file, got an empty value"},
        {{"--content", ""}, "--content needs a folder, got an empty value"},
        {{"--scene", ""}, "--scene needs a scene name, got an empty value"},
        {{"--input", ""}, "--input needs a file, got an empty value"},
        {{"--log", ""}, "--log needs a file or '-', got an empty value"},
        {{"--prefs", "--frames", "5"}, "--prefs needs a file, got the flag '--frames'"},
        {{"--content", "--headless"}, "--content needs a folder, got the flag '--headless'"},
        {{"--scene"}, "--scene needs a value"},
        {{"--level", "2", "--scene", "MainMenu"}, "--level and --scene cannot be used together"},
        {{"--headless"}, "--headless needs --frames, --seconds, --autoplay-clears or an --input script with a quit line"},
        {{"--autoplay", "--skill", "expert"}, "--skill: expected poor, default or good, got 'expert'"},
        {{"--skill", "good"}, "--skill, --autoplay-clears and --ad-patience are for --autoplay"},
        {{"--ad-patience", "1"}, "--skill, --autoplay-clears and --ad-patience are for --autoplay"},
        {{"--autoplay", "--ad-patience", "-1"}, "--ad-patience: expected a number of seconds from 0 to 1000000000, got '-1'"},
        {{"--autoplay", "--autoplay-clears", "0"}, "--autoplay-clears: expected a whole number from 1 to 9999, got '0'"},
        {{"--record", ""}, "--record needs a file, got an empty value"},
        {{"--input", "s.txt", "--record", "s.txt"}, "--record and --input name the same file 's.txt'"},
        {{"-x"}, "unknown flag '-x'"},
    };
    for (auto& c : cases) {
        // Puts each argument in brackets so that an empty one still shows in the trace of a
        // failing case.
        std::string shown;
        for (auto& a : c.args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        try {
            CommandLine::parse(c.args);
            // Reached only if parse returned, so a value that slips through fails its case and the
            // loop goes on to the next.
            ADD_FAILURE() << "accepted";
        } catch (const CommandLine::UsageError& e) {
            // Only a UsageError counts as a refusal; an exception of another type is not caught
            // here and fails the whole test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLine, TheBoundsThemselvesAreAccepted) {
    // The lone dash is accepted as a value for --log even though it begins like a flag.
    auto o = CommandLine::parse({"--headless", "--dt", "0.0001", "--frames", "1099511627776", "--seed", "4294967295",
                                 "--level", "9999", "--log", "-"});
    EXPECT_FLOAT_EQ(static_cast<float>(o.dt), 0.0001f);
    // 1 shifted by 40 is 1099511627776, the largest count allowed; the 64-bit type is needed
    // because it does not fit in 32 bits.
    EXPECT_EQ(*o.frames, int64_t{1} << 40);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.logTarget, "-");
    // No --window was given, so these are the defaults. The height differs from the 576 parsed
    // next, which shows that the flag really changes it.
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 720);
    o = CommandLine::parse({"--window", "1280x576"});
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 576);
    // The messages print the upper limit as 0.3333, but a step of a third of a second has to pass
    // too. As a float this value equals 1/3.
    o = CommandLine::parse({"--headless", "--dt", "0.3333333333", "--seconds", "1e9"});
    EXPECT_FLOAT_EQ(static_cast<float>(o.dt), 1.f / 3.f);
    EXPECT_EQ(*o.seconds, 1e9);
    // A headless run with a script may end on the script's quit line: that is checked once the
    // script has been read.
    o = CommandLine::parse({"--headless", "--input", "play.txt"});
    EXPECT_EQ(o.inputScript, "play.txt");
}

// Runs the same command twice with scripts that differ in having a quit line, so the exit status
// depends on that line alone.
TEST(CommandLineProgram, AHeadlessScriptWithoutQuitAndNoOtherEndIsRefusedAtStart) {
    lw::test::TempDir dir;
    const std::string content = std::string(LW_FIXTURES_DIR) + "/levels";
    lw::test::writeFile(dir.file("forever.txt"), "# looks around for ever\n2 mouse_move 5 0\n");
    lw::test::writeFile(dir.file("ends.txt"), "2 mouse_move 5 0\n4 quit\n");
    // The preferences go to the temporary folder, so the run does not use the player's own file.
    auto r = lw::test::runLastwave(
        {"--headless", "--content", content, "--prefs", dir.file("p.json"), "--input", dir.file("forever.txt")});
    EXPECT_EQ(r.exitCode, 2);
    // This wording differs from the parser's own: it names the script that was read and found to
    // have no quit line.
    EXPECT_NE(r.err.find("lastwave: --headless needs --frames, --seconds or an --input script with a quit line; " +
                         dir.file("forever.txt") + " has none"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("usage: lastwave"), std::string::npos);

    r = lw::test::runLastwave(
        {"--headless", "--content", content, "--prefs", dir.file("p.json"), "--input", dir.file("ends.txt")});
    // Nothing but the quit at frame 4 ends this run, so a status of 0 shows that the script's line
    // is enough.
    EXPECT_EQ(r.exitCode, 0) << r.err;

    // A bad flag value from the command line itself: status 2 and the usage.
    r = lw::test::runLastwave({"--headless", "--frames", "5", "--dt", "1e-300"});
    EXPECT_EQ(r.exitCode, 2);
    // The program puts its name before the parser's message, and the usage text follows on the
    // same error stream.
    EXPECT_NE(r.err.find("lastwave: --dt: expected a frame step"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: lastwave"), std::string::npos);
}

}  // namespace
