#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/Version.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::readFile;
using lw::test::runLastwave;
using lw::test::TempDir;
using lw::test::writeFile;

namespace {

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The log less what only a window's devices say (the sound device as it opens, the GL
// driver and the renderer's view): a headless replay has neither.
std::string gameLines(const std::string& log) {
    std::istringstream in(log);
    std::string out;
    for (std::string l; std::getline(in, l);) {
        if ((l.starts_with("f=0 ") && contains(l, "[Audio]")) || contains(l, " info [Renderer] ")) continue;
        out += l + "\n";
    }
    return out;
}

std::string replace(std::string s, const std::string& from, const std::string& to) {
    auto at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

struct Session : ::testing::Test {
    TempDir dir;
    std::string content = LW_CONTENT_DIR;

    // A copy of the content whose player starts with `hp` of `maxHp` health.
    std::string weakContent(int hp, int maxHp) {
        const std::string weak = dir.file("content");
        std::filesystem::copy(content, weak, std::filesystem::copy_options::recursive);
        const std::string player = weak + "/templates/player/Player.json";
        const std::string t = readFile(player);
        EXPECT_TRUE(contains(t, "{\"type\": \"Player\"}"));
        writeFile(player, replace(t, "{\"type\": \"Player\"}",
                                  "{\"type\": \"Player\", \"HP\": " + std::to_string(hp) + ", \"maxHP\": " +
                                      std::to_string(maxHp) + "}"));
        return weak;
    }

    // The level's player put down a few metres from the zombies' spawn, so a fall comes within
    // seconds whatever the bot does.
    void startNearTheSpawn(const std::string& weak, int level, const std::string& at) {
        const std::string scene = weak + "/scenes/Scenes/Level0" + std::to_string(level) + ".json";
        const std::string t = readFile(scene);
        const std::string from = "{\"name\": \"Player\", \"template\": \"Player\", \"position\": [0, 0, -15]";
        EXPECT_TRUE(contains(t, from));
        writeFile(scene, replace(t, from, "{\"name\": \"Player\", \"template\": \"Player\", \"position\": " + at));
    }

    lw::test::ProgramResult replay(const std::string& recording, const std::string& prefs, const std::string& log) {
        return runLastwave({"--headless", "--content", content, "--input", recording, "--prefs", prefs, "--log", log});
    }
};

}  // namespace

// The bot plays level 1 to its win screen within a bounded time, and what it did, recorded,
// plays again without it to the same log and the same saved progress.
TEST_F(Session, TheBotClearsLevelOneAndItsRecordingReplaysToTheSameLogAndPrefs) {
    const std::string rec = dir.file("rec.txt"), prefs = dir.file("prefs.json"), log = dir.file("bot.log");
    auto r = runLastwave({"--headless", "--content", content, "--prefs", prefs, "--log", log, "--level", "1", "--seed", "7",
                          "--autoplay", "--autoplay-clears", "1", "--seconds", "300", "--record", rec});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "autoplay (default): 1 level(s) cleared")) << r.err;
    const std::string played = readFile(log);
    EXPECT_TRUE(contains(played, "[GameManager] Unlock Level 2")) << played;
    EXPECT_TRUE(contains(played, "[ZombieSpawnController] All waves completed. Match ended."));
    const std::string savedByBot = readFile(prefs);
    EXPECT_TRUE(contains(savedByBot, "\"unlockedLevel\"")) << savedByBot;

    const std::string script = readFile(rec);
    EXPECT_TRUE(script.starts_with("# a recorded session")) << script.substr(0, 200);
    EXPECT_TRUE(contains(script, "\n#@ version ")) << script.substr(0, 200);
    EXPECT_TRUE(contains(script, "\n#@ seed 7\n"));
    EXPECT_TRUE(contains(script, "\n#@ level 1\n"));
    EXPECT_TRUE(contains(script, " mouse_move ")) << "the bot turns with the mouse";
    EXPECT_TRUE(contains(script, " key W down") || contains(script, " key S down")) << "and walks with the keys";

    const std::string prefs2 = dir.file("prefs2.json"), log2 = dir.file("replay.log");
    auto again = replay(rec, prefs2, log2);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(readFile(log2), played);
    EXPECT_EQ(readFile(prefs2), savedByBot);
}

// The bot on a phone's controls: its fingers on the stick, the look zone and the buttons clear
// level 1, and the touches, recorded, replay to the same log and progress.
TEST_F(Session, TheTouchBotClearsLevelOneAndItsRecordingReplaysToTheSameLog) {
    const std::string rec = dir.file("rec.txt"), prefs = dir.file("prefs.json"), log = dir.file("bot.log");
    auto r = runLastwave({"--headless", "--mobile", "--content", content, "--prefs", prefs, "--log", log, "--level", "1",
                          "--seed", "1", "--autoplay", "--autoplay-clears", "1", "--seconds", "300", "--record", rec});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "autoplay (default): 1 level(s) cleared")) << r.err;
    const std::string played = readFile(log);
    EXPECT_TRUE(contains(played, "[GameManager] Unlock Level 2")) << played;
    const std::string script = readFile(rec);
    EXPECT_TRUE(contains(script, "\n#@ mobile\n")) << script.substr(0, 300);
    EXPECT_TRUE(contains(script, " touch 1 move ")) << "the thumb on the stick walks";
    EXPECT_TRUE(contains(script, " touch 2 move ")) << "the other in the look zone turns";
    EXPECT_TRUE(contains(script, " touch 3 down ")) << "the fire button";
    EXPECT_FALSE(contains(script, " mouse_move ") || contains(script, " key ")) << "fingers only";

    const std::string prefs2 = dir.file("prefs2.json"), log2 = dir.file("replay.log");
    auto again = replay(rec, prefs2, log2);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(readFile(log2), played);
    EXPECT_EQ(readFile(prefs2), readFile(prefs));
}

// On the touch controls the bot runs (RUN is a toggle: touched on when it backs off a zombie at
// arm's length or goes for a pickup, off again a second later) and never stands in grenade
// mode: each GRENADE is followed by the throw within seconds, before anything else can kill it
// there. Level 3, seed 3: grenades and a sprint within the first forty seconds.
TEST_F(Session, TheTouchBotRunsAndThrowsEveryGrenadeItTakes) {
    const std::string rec = dir.file("rec.txt"), log = dir.file("bot.log");
    auto r = runLastwave({"--headless", "--mobile", "--content", content, "--prefs", dir.file("p.json"), "--log", log,
                          "--level", "3", "--seed", "3", "--autoplay", "--seconds", "40", "--record", rec});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string script = readFile(rec);
    const size_t run = script.find(" touch 15 down ");
    ASSERT_NE(run, std::string::npos) << "RUN was never touched";
    EXPECT_NE(script.find(" touch 15 down ", run + 1), std::string::npos) << "and touched again to stop";
    std::istringstream in(readFile(log));
    double taken = -1;
    int throws = 0;
    for (std::string l; std::getline(in, l);) {
        const double t = std::atof(l.substr(l.find(" t=") + 3).c_str());
        if (contains(l, ">>> Tombol Grenade Diklik <<<")) {
            EXPECT_LT(taken, 0) << "GRENADE again with one in hand: " << l;
            taken = t;
        }
        if (contains(l, "[Grenade] Thrown")) {
            ASSERT_GE(taken, 0) << l;
            EXPECT_LT(t - taken, 3.0) << "held " << t - taken << " s before the throw: " << l;
            taken = -1;
            ++throws;
        }
        if (contains(l, "Player Died")) {
            EXPECT_LT(taken, 0) << "died with a grenade in hand: " << l;
        }
    }
    EXPECT_GE(throws, 2);
    EXPECT_LT(taken, 0) << "a grenade still in hand at the end";
}

// A bot that falls presses Revive on the game-over card; the rewarded ad brings it back at the
// revive point, the card goes, and it fights on with the gun it had to the level's end. The
// player has 1 of 1 health here (a copy of the content), so the poor bot falls once with this
// seed (it runs for the health pickups, which keep it up otherwise).
TEST_F(Session, TheBotRevivesThroughTheAdFightsOnAndItsRecordingReplays) {
    const std::string weak = weakContent(1, 1);

    const std::string rec = dir.file("rec.txt"), prefs = dir.file("prefs.json"), log = dir.file("bot.log");
    auto r = runLastwave({"--headless", "--content", weak, "--prefs", prefs, "--log", log, "--level", "1", "--seed", "4",
                          "--autoplay", "--skill", "poor", "--autoplay-clears", "1", "--seconds", "300", "--ads", "rewardedSeconds=1",
                          "--record", rec});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "autoplay (poor): 1 level(s) cleared, 1 revive(s)")) << r.err;
    const std::string played = readFile(log);
    const size_t died = played.find("Player Died");
    ASSERT_NE(died, std::string::npos) << played;
    const size_t revived = played.find("[Player] Revived at SafeRevivePoint", died);
    ASSERT_NE(revived, std::string::npos) << played.substr(died);
    EXPECT_TRUE(contains(played.substr(died), "[Ads] User watched rewarded (revive).")) << "the ad ran to its end";
    // Fought on: shots after the revive, and the level's end.
    EXPECT_NE(played.find("Tembak!", revived), std::string::npos) << played.substr(revived);
    EXPECT_NE(played.find("[GameManager] Unlock Level 2", revived), std::string::npos) << played.substr(revived);
    EXPECT_EQ(played.find("Player Died", died + 1), std::string::npos) << "one fall, then the clear";

    const std::string log2 = dir.file("replay.log");
    EXPECT_TRUE(contains(readFile(rec), "\n#@ ads rewardedSeconds=1\n")) << "the ad settings go with the recording";
    auto again = runLastwave({"--headless", "--content", weak, "--input", rec, "--prefs", dir.file("prefs2.json"), "--log",
                              log2});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(readFile(log2), played);
}

// Under the revive's rewarded card the touch bot's hands come off the stick and the look zone
// (the held frames take those lifts), and the look finger lands again in the first frame after
// it, where the recording writes the lift and the landing together. The game lets go of the
// fingers there and sees the look finger go down anew; the replay, fed both at that frame, must
// see the same (once it lost the landing, and the thumb on the stick walked on after the card
// live but not in the replay). Level 2 from near the spawn with 1 of 2 health: a fall within
// seconds, then a revive.
TEST_F(Session, TheTouchBotsFingersLiftedUnderTheReviveCardReplayToTheSameLog) {
    const std::string weak = weakContent(1, 2);
    startNearTheSpawn(weak, 2, "[9, 0, 2]");
    const std::string rec = dir.file("rec.txt"), log = dir.file("bot.log");
    auto r = runLastwave({"--headless", "--mobile", "--content", weak, "--prefs", dir.file("p.json"), "--log", log,
                          "--level", "2", "--seed", "1", "--autoplay", "--skill", "poor", "--seconds", "12", "--ads",
                          "interstitialSeconds=1", "--ads", "rewardedSeconds=1", "--record", rec});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string played = readFile(log);
    const size_t revived = played.find("[Player] Revived at SafeRevivePoint");
    ASSERT_NE(revived, std::string::npos) << played;
    EXPECT_NE(played.find("Player Died", revived), std::string::npos) << "it fights on after the card and falls again";
    // The look finger's lift under the card and its landing after it, at one frame.
    const std::string script = readFile(rec);
    bool liftAndLanding = false;
    std::istringstream lines(script);
    for (std::string l, prev; std::getline(lines, l); prev = l) {
        const auto sp = prev.find(' ');
        if (sp != std::string::npos && prev.substr(sp).starts_with(" touch 2 up ") &&
            l.starts_with(prev.substr(0, sp) + " touch 2 down "))
            liftAndLanding = true;
    }
    EXPECT_TRUE(liftAndLanding) << "no finger lifted under the card and landing at the frame after it";

    const std::string again = dir.file("replay.log");
    auto p = runLastwave({"--headless", "--content", weak, "--input", rec, "--prefs", dir.file("q.json"), "--log", again});
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(readFile(again), played);
}

// A session played in a window, on the clock's steps, from the main menu through the level
// select into level 1, replays headless to the window's log, twice the same.
TEST_F(Session, AWindowSessionReplaysHeadlessToTheSameLogTwice) {
    const std::string rec = dir.file("rec.txt"), log = dir.file("window.log");
    auto r = lw::test::runLastwaveWindowed({"--content", content, "--prefs", dir.file("prefs.json"), "--log", log,
                                            "--autoplay", "--seconds", "12", "--record", rec});
    if (lw::test::noWindow(r)) GTEST_SKIP() << "no window";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string window = readFile(log);
    EXPECT_TRUE(contains(window, "[GameManager] Loading scene: Scenes/Level01")) << window;
    EXPECT_TRUE(contains(window, "Tembak!")) << "the bot fired in the level";
    const std::string script = readFile(rec);
    EXPECT_TRUE(contains(script, " steps ")) << "the clock's steps are in the recording, a run a line";
    EXPECT_TRUE(contains(script, " mouse_at ")) << "the pointer, for the menus' buttons";
    EXPECT_TRUE(contains(script, " screen 1280 720")) << "the window's size";
    EXPECT_FALSE(contains(script, "#@ dt")) << "a window on the clock has no fixed step";

    const std::string a = dir.file("a.log"), b = dir.file("b.log");
    auto ra = replay(rec, dir.file("pa.json"), a);
    auto rb = replay(rec, dir.file("pb.json"), b);
    ASSERT_EQ(ra.exitCode, 0) << ra.err;
    ASSERT_EQ(rb.exitCode, 0) << rb.err;
    EXPECT_EQ(readFile(a), readFile(b));
    EXPECT_EQ(readFile(a), gameLines(window));
}

// In a window the full-screen cards wait for their X: the bot closes the interstitial shown at
// its fall and the revive's rewarded ad once each has run, and gets up again (on a fixed step,
// so that a loaded machine does not change where it falls). The presses that
// only the cards saw are not in the recording, which replays headless to the window's log.
TEST_F(Session, TheBotClosesTheAdCardsInAWindowAndTheSessionReplays) {
    const std::string weak = weakContent(1, 2);
    startNearTheSpawn(weak, 2, "[9, 0, 2]");
    const std::string rec = dir.file("rec.txt"), log = dir.file("window.log");
    auto r = lw::test::runLastwaveWindowed({"--content", weak, "--prefs", dir.file("prefs.json"), "--log", log, "--level",
                                            "2", "--seed", "7", "--dt", "0.0166667", "--autoplay", "--skill", "poor", "--seconds", "7", "--ads",
                                            "interstitialSeconds=1", "--ads", "rewardedSeconds=1", "--record", rec});
    if (lw::test::noWindow(r)) GTEST_SKIP() << "no window";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string window = readFile(log);
    const size_t died = window.find("Player Died");
    ASSERT_NE(died, std::string::npos) << window;
    EXPECT_NE(window.find("[Ads] Interstitial closed", died), std::string::npos) << window.substr(died);
    EXPECT_NE(window.find("[Ads] User watched rewarded (revive).", died), std::string::npos) << window.substr(died);
    EXPECT_NE(window.find("[Player] Revived at SafeRevivePoint", died), std::string::npos) << window.substr(died);

    const std::string again = dir.file("replay.log");
    auto rr = runLastwave({"--headless", "--content", weak, "--input", rec, "--prefs", dir.file("p2.json"), "--log", again});
    ASSERT_EQ(rr.exitCode, 0) << rr.err;
    EXPECT_EQ(readFile(again), gameLines(window));
}

// A player who closes the revive's rewarded ad with its X before its end gets nothing: the
// bot here closes each card half a second after it came up (the interstitial only once it has
// run, as its X allows). The recording says at which held frame each card closed and whether
// it earned, and the headless replays close them there: no reward, no revive, the Retry, as in
// the window, where a card ending by itself would have granted the revive.
TEST_F(Session, ACardClosedEarlyInAWindowReplaysClosedEarly) {
    const std::string weak = weakContent(1, 2);
    startNearTheSpawn(weak, 2, "[9, 0, 2]");
    const std::string rec = dir.file("rec.txt"), log = dir.file("window.log");
    auto r = lw::test::runLastwaveWindowed({"--content", weak, "--prefs", dir.file("prefs.json"), "--log", log, "--level",
                                            "2", "--seed", "7", "--dt", "0.0166667", "--autoplay", "--skill", "poor", "--seconds",
                                            "8", "--ads", "interstitialSeconds=1", "--ads", "rewardedSeconds=3",
                                            "--ad-patience", "0.5", "--record", rec});
    if (lw::test::noWindow(r)) GTEST_SKIP() << "no window";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string window = readFile(log);
    const size_t closed = window.find("[Ads] Rewarded(Revive) closed");
    ASSERT_NE(closed, std::string::npos) << window;
    EXPECT_FALSE(contains(window, "[Ads] User watched rewarded")) << "closed early: no reward";
    EXPECT_FALSE(contains(window, "[Player] Revived"));
    EXPECT_NE(window.find("[UI] Retry clicked", closed), std::string::npos) << window.substr(closed);
    const std::string script = readFile(rec);
    EXPECT_TRUE(contains(script, " card_close 61 not\n")) << "the interstitial, once its second had run";
    EXPECT_TRUE(contains(script, " card_close 31 not\n")) << "the rewarded ad, half a second in";

    const std::string a = dir.file("a.log"), b = dir.file("b.log");
    auto ra = runLastwave({"--headless", "--content", weak, "--input", rec, "--prefs", dir.file("pa.json"), "--log", a});
    auto rb = runLastwave({"--headless", "--content", weak, "--input", rec, "--prefs", dir.file("pb.json"), "--log", b});
    ASSERT_EQ(ra.exitCode, 0) << ra.err;
    ASSERT_EQ(rb.exitCode, 0) << rb.err;
    EXPECT_EQ(readFile(a), gameLines(window));
    EXPECT_EQ(readFile(b), readFile(a));
}

// Headless the cards end by themselves, unless the bot is one that does not wait: then it
// closes them, and its recording replays with them closed where it closed them.
TEST_F(Session, AHeadlessBotThatSkipsAdsRecordsItsClosesAndReplays) {
    const std::string weak = weakContent(1, 2);
    startNearTheSpawn(weak, 2, "[9, 0, 2]");
    const std::string rec = dir.file("rec.txt"), log = dir.file("bot.log");
    auto r = runLastwave({"--headless", "--content", weak, "--prefs", dir.file("p.json"), "--log", log, "--level", "2",
                          "--seed", "7", "--autoplay", "--skill", "poor", "--seconds", "8", "--ads", "interstitialSeconds=1",
                          "--ads", "rewardedSeconds=3", "--ad-patience", "0.5", "--record", rec});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string played = readFile(log);
    EXPECT_TRUE(contains(played, "[Ads] Rewarded(Revive) closed")) << played;
    EXPECT_FALSE(contains(played, "[Ads] User watched rewarded")) << "closed half a second in: no reward";
    EXPECT_TRUE(contains(readFile(rec), " card_close 31 not\n"));
    const std::string a = dir.file("a.log"), b = dir.file("b.log");
    auto ra = runLastwave({"--headless", "--content", weak, "--input", rec, "--prefs", dir.file("pa.json"), "--log", a});
    auto rb = runLastwave({"--headless", "--content", weak, "--input", rec, "--prefs", dir.file("pb.json"), "--log", b});
    ASSERT_EQ(ra.exitCode, 0) << ra.err;
    ASSERT_EQ(rb.exitCode, 0) << rb.err;
    EXPECT_EQ(readFile(a), played);
    EXPECT_EQ(readFile(b), played);
}

// A player's session pauses when the window loses the focus and when the phone goes to the
// background, and resumes on Enter on the pause card. The script stands for such a recording
// (its header says the session paused on a focus loss); played and recorded again, the keys
// pressed on the card go down at their own frames (the pause card counts its frames), the
// trips to the background as such, and the recording replays to the same log. Without that
// header (a script's or the bot's own session) the same lines do not pause.
TEST_F(Session, APlayersPausesOnFocusLossAndBackgroundReplayWhereTheyCame) {
    // This program's own version, so the replay has nothing to warn of.
    const std::string player = std::string("#@ version ") + lw::kVersion + "\n#@ seed 4\n#@ level 1\n#@ pause_on_focus_loss\n"
                               "30 key W down\n90 key W up\n120 focus lost\n150 focus gained\n"
                               "200 key Return down\n201 key Return up\n230 app background\n240 app foreground\n"
                               "300 key Return down\n301 key Return up\n360 quit\n";
    const std::string script = dir.file("player.txt"), rec = dir.file("rec.txt"), log = dir.file("played.log");
    writeFile(script, player);
    auto r = runLastwave({"--headless", "--content", content, "--input", script, "--prefs", dir.file("p.json"), "--log", log,
                          "--record", rec});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string played = readFile(log);
    EXPECT_TRUE(contains(played, "f=120 t=1.983 info [PauseMenu] Paused\nf=200 t=1.983 info [PauseMenu] Resumed\n"))
        << played;
    EXPECT_TRUE(contains(played, "f=230 t=2.483 info [PauseMenu] Paused\nf=300 t=2.483 info [PauseMenu] Resumed\n"))
        << played;
    const std::string recorded = readFile(rec);
    EXPECT_TRUE(contains(recorded, "\n#@ pause_on_focus_loss\n")) << recorded;
    EXPECT_TRUE(contains(recorded, "\n200 key Return down\n201 key Return up\n")) << recorded;
    EXPECT_TRUE(contains(recorded, "\n230 app background\n240 app foreground\n")) << "no focus lines of their own: "
                                                                                       << recorded;
    const std::string a = dir.file("a.log"), b = dir.file("b.log");
    ASSERT_EQ(replay(rec, dir.file("pa.json"), a).exitCode, 0);
    ASSERT_EQ(replay(rec, dir.file("pb.json"), b).exitCode, 0);
    EXPECT_EQ(readFile(a), played);
    EXPECT_EQ(readFile(b), played);

    writeFile(script, replace(player, "#@ pause_on_focus_loss\n", ""));
    const std::string unpaused = dir.file("unpaused.log");
    ASSERT_EQ(replay(script, dir.file("pc.json"), unpaused).exitCode, 0);
    EXPECT_FALSE(contains(readFile(unpaused), "[PauseMenu]")) << readFile(unpaused);
}

// Another version's recording, or other starting progress, is replayed with a warning.
TEST_F(Session, AReplayWarnsOfAnotherVersionAndOtherStartingPrefs) {
    const std::string rec = dir.file("rec.txt");
    auto r = runLastwave({"--headless", "--content", content, "--prefs", dir.file("p.json"), "--log", dir.file("l.log"),
                          "--level", "1", "--autoplay", "--frames", "120", "--record", rec});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string script = readFile(rec);
    ASSERT_TRUE(contains(script, "\n#@ prefs {}\n")) << script.substr(0, 300);
    writeFile(rec, replace(replace(script, "\n#@ version ", "\n#@ version 0.0.1-old\n#@ was "), "#@ prefs {}",
                           "#@ prefs {\"unlockedLevel\":3}"));
    const std::string log = dir.file("replay.log");
    auto again = replay(rec, dir.file("fresh.json"), log);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::string out = readFile(log);
    EXPECT_TRUE(contains(out, "warning [lastwave] " + rec + " was recorded by version 0.0.1-old, this is ")) << out;
    EXPECT_TRUE(contains(out, "was recorded from the preferences {\"unlockedLevel\":3}, this run starts from {}")) << out;
}

// The lines a recording adds to the script language are checked like the others.
TEST_F(Session, RecordedLinesAreCheckedWhenTheScriptIsRead) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"1 step 0.5", "step needs a frame step in seconds from 0 to 0.3333, got '0.5'"},
        {"1 step -0.01", "step needs a frame step in seconds from 0 to 0.3333"},
        {"1 screen 0 720", "screen needs a width and a height from 1 to 16384 pixels, got '0 720'"},
        {"1 mouse_at 10", "wrong number of arguments for 'mouse_at'"},
        {"1 mouse_at 1e9 0", "mouse_at needs two numbers from -100000 to 100000 pixels"},
        {"1 pad connected maybe", "pad connected needs true or false, got 'maybe'"},
        {"#@ seed -3", "#@ seed: expected a seed from 0 to 4294967295, got '-3'"},
        {"#@ level 0", "#@ level: expected a level from 1 to 9999, got '0'"},
        {"#@ ads latency=-1", "#@ ads: "},
        {"#@ ads nosuchkey=1", "#@ ads: "},
        {"1 steps 0.01 0.4", "steps needs a frame step in seconds from 0 to 0.3333, got '0.4'"},
        {"1 steps", "wrong number of arguments for 'steps'"},
        {"1 held_step x", "held_step needs a frame step in seconds"},
        {"1 mouse_move 1 2 3", "mouse_move needs a motion, and the pointer's position after it or nothing"},
        {"1 mouse_move 1 2 3 1e6", "mouse_move's position needs two numbers from -100000 to 100000 pixels"},
        {"1 card_close 0 earned", "card_close needs the held frame it closed in, from 1 to "},
        {"1 card_close 5 maybe", "card_close needs earned or not, got 'maybe'"},
        {"1 app sideways", "app needs background or foreground, got 'sideways'"},
    };
    for (const Case& c : cases) {
        const std::string s = dir.file("s.txt");
        writeFile(s, std::string("# header\n") + c.line + "\n2 quit\n");
        auto r = runLastwave({"--headless", "--content", content, "--prefs", dir.file("p.json"), "--input", s});
        EXPECT_EQ(r.exitCode, 2) << c.line;
        EXPECT_TRUE(contains(r.err, s + ":2: ")) << c.line << ": " << r.err;
        EXPECT_TRUE(contains(r.err, c.error)) << c.line << ": " << r.err;
    }
    // And a well-formed one plays: a recorded step, screen, pointer and pad.
    const std::string s = dir.file("ok.txt");
    writeFile(s, "#@ version 0\n#@ seed 3\n1 step 0.02\n1 screen 800 600\n2 mouse_at 400 300\n2 pad connected true\n"
                 "3 pad connected false\n4 mouse_move 1 -2 401 298\n5 held_step 0.01\n5 card_close 3 earned\n"
                 "4 steps 0.02 0.03\n6 app background\n7 app foreground\n8 quit\n");
    auto r = runLastwave({"--headless", "--content", content, "--prefs", dir.file("p.json"), "--input", s});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}
