/*
 * Feeds the input script reader numbers at and just past the limits of their commands. The first
 * test expects parse to throw, and looks for the wanted message in the error text. The second
 * plays a script of limit values through a live world and looks at what reached the input state,
 * the clock and the log. There the script acts only through a frame-start hook, so the world has
 * to be stepped before a line takes effect, and the checks follow those steps in order.
 */
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "tests/support/TestWorld.h"

namespace {

// Each number is checked against what its command can take when the script is read: a line
// that passes cannot fail later on a conversion (a touch id of 99999999999 used to pass and
// then throw in the middle of the run).
TEST(InputScriptRanges, NumbersOutsideTheirCommandsRangeAreRefusedWithFileAndLine) {
    const struct {
        const char* line;
        // Looked for as a part of the error text, so an entry may stop early, as the one for 1.5
        // does before the echoed value.
        const char* message;
    } cases[] = {
        {"5 touch 99999999999 down 10 10", "s.txt:2: touch id must be a whole number from 0 to 2147483647, got '99999999999'"},
        {"5 touch -1 down 10 10", "s.txt:2: touch id must be a whole number from 0 to 2147483647, got '-1'"},
        {"5 touch 1.5 down 10 10", "s.txt:2: touch id must be a whole number"},
        {"5 touch 0 down 1e6 10", "s.txt:2: touch position needs two numbers from -100000 to 100000 pixels, got '1e6 10'"},
        {"5 touch 0 move 10 nan", "s.txt:2: touch position needs two numbers from -100000 to 100000 pixels, got '10 nan'"},
        {"5 touch 0 up 10 1e999", "s.txt:2: touch position needs two numbers"},
        {"5 mouse_move 3e38 0", "s.txt:2: mouse_move needs two numbers from -100000 to 100000 pixels, got '3e38 0'"},
        {"5 mouse_move -inf 0", "s.txt:2: mouse_move needs two numbers"},
        {"5 mouse_move 0x10 0", "s.txt:2: mouse_move needs two numbers"},
        {"5 mouse_move +-4 0", "s.txt:2: mouse_move needs two numbers"},
        {"5 timescale 1e30", "s.txt:2: timescale needs a number from 0 to 100, got '1e30'"},
        {"5 timescale -1", "s.txt:2: timescale needs a number from 0 to 100, got '-1'"},
        {"5 pad axis LeftX 1e-999999", "s.txt:2: pad axis LeftX needs a number from -1 to 1"},
        {"5 call GameManager GameManager LoadLevel 2147483648",
         "s.txt:2: call argument must be true, false or a whole number from -2147483648 to 2147483647, got '2147483648'"},
        {"5 call GameManager GameManager LoadLevel -99999999999", "s.txt:2: call argument must be true, false or a whole"},
        {"0 quit", "s.txt:2: expected a frame number from 1 to 1099511627776, got '0'"},
        {"1099511627777 quit", "s.txt:2: expected a frame number from 1 to 1099511627776, got '1099511627777'"},
        {"99999999999999999999 quit", "s.txt:2: expected a frame number from 1"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            // The valid first line puts the line under test second, which is where the 2 in
            // s.txt:2 comes from.
            lw::InputScript::parse(std::string("1 key W down\n") + c.line + "\n", "s.txt");
            // A non-fatal failure, so the cases after an accepted line still run.
            ADD_FAILURE() << "accepted";
        } catch (const lw::InputScript::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// At the edges of their ranges the numbers reach the game as written.
TEST(InputScriptRanges, NumbersAtTheBoundsArePlayedAsWritten) {
    lw::test::TestWorld w;
    w.addScene("S", nlohmann::json::array({{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}}}));
    w.compile();
    w->loadFirstScene(0);
    auto script = lw::InputScript::parse(
        "2 touch 2147483647 down 100000 -100000\n"
        "2 mouse_move -100000 +2.5\n"
        "2 timescale 100\n"
        "3 call GameManager GameManager LoadLevel -2147483648\n"
        "3 timescale 0\n"
        "1099511627776 quit\n",
        "edges.txt");
    // The hook holds script by reference, so script has to stay alive for as long as the world is
    // stepped.
    w->addFrameStartHook([&] { script.apply(w.world()); });
    // Stops after frame 2, so that the touch and the mouse motion are read before frame 3 runs.
    // The quit line lies far beyond the three frames played here and matters only to quits().
    w.step(2);
    const auto& touches = w.input().touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].fingerId, 2147483647);
    EXPECT_EQ(touches[0].position, (lw::Vec2{100000.f, -100000.f}));
    EXPECT_EQ(w.input().mouseDelta(), (lw::Vec2{-100000.f, 2.5f}));
    w.step();
    // Frame 3 has set the scale to 0, yet its own delta was worked out with the 100 from frame 2:
    // 100 times a step of 1/60 s.
    EXPECT_EQ(w->time().timeScale(), 0.f);
    EXPECT_FLOAT_EQ(w->time().deltaTime(), 100.f / 60.f);  // the scale set on frame 2 applies from frame 3
    // The game echoes the argument it was called with, which shows that the lowest 32-bit value
    // arrived whole.
    EXPECT_TRUE(w.log().contains("[GameManager] Scene utk level -2147483648 TIDAK ditemukan. Tambahkan ke Build "
                                 "Settings & pastikan nama cocok (Scenes/Level1, Scenes/level1, dst)."));
    EXPECT_TRUE(script.quits());
    EXPECT_FALSE(lw::InputScript::parse("1 key W down\n", "q.txt").quits());
}

}  // namespace
