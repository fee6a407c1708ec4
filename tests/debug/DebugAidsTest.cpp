/*
 * Runs the frame counter and click-to-move aids inside small scenes built from JSON, driven by fed
 * keys, clicks and steps of chosen length. `load` installs the services, compiles the content and
 * opens the scene; the tests then step the world and look at the label, the agent or the log. The
 * counter tests cover its text, smoothing, key and setting, and the last test follows a click from
 * the screen to the agent's arrival.
 */
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "game/debug/ClickToMove.h"
#include "game/debug/FrameCounter.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::FrameCounter;
using lw::Vec3;
using lw::test::TestWorld;

namespace {

// A scene with a canvas, the counter and its label. The child's name and the counter's "label"
// path must agree, or the counter would not find its text.
json counter(const json& fields = json::object()) {
    json c = {{"type", "FrameCounter"}, {"label", "Counter/Label"}};
    // Applied after the defaults, so a caller can add a field such as "shown" or replace one.
    for (auto& [k, v] : fields.items()) c[k] = v;
    return json::array(
        {{{"name", "Counter"},
          {"components", {{{"type", "Canvas"}}, c}},
          {"children",
           {{{"name", "Label"},
             {"components",
              {{{"type", "RectElement"}, {"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}},
               {{"type", "Text"}}}}}}}}});
}

// Scene and settings must be in place before compileAll, which checks them, and the first scene is
// loaded from the result.
void load(TestWorld& w, const json& objects, const json& settings = json::object()) {
    w.installServices();
    w.addScene("Scene", objects);
    json all = settings;
    // Written last and into a copy, so the caller's settings cannot leave the scene out of the
    // build.
    all["buildList"] = {"Scene"};
    w->content().setSettings(all);
    w->content().compileAll();
    w->loadFirstScene("Scene");
}

// Valid only once a `counter` scene is loaded; neither lookup is checked for null.
lw::Text& label(TestWorld& w) { return *w->findByPath("Counter/Label")->getComponent<lw::Text>(); }

}  // namespace

TEST(FrameCounter, TextShowsMillisecondsToATenthAndWholeFramesASecond) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 1/60 s is 16.67 ms, shown as 16.7, and its inverse gives 60 fps.
    for (const Case& c : {Case{1.f / 60.f, "16.7 ms (60 fps)"}, Case{0.05f, "50.0 ms (20 fps)"},
                          Case{1.f / 144.f, "6.9 ms (144 fps)"}, Case{0.25f, "250.0 ms (4 fps)"},
                          Case{0.0004f, "0.4 ms (2500 fps)"}})
        EXPECT_EQ(FrameCounter::textFor(c.seconds), c.text) << c.seconds;
}

TEST(FrameCounter, ItSmoothsTheFrameTimeAndTheKeySwitchesItOnAndOff) {
    TestWorld w;
    load(w, counter());
    w.step(120);
    EXPECT_EQ(label(w).text, "16.7 ms (60 fps)");
    // One slow frame moves the read-out a tenth of the way, not all of it.
    w.step(1, 0.1f);
    FrameCounter& fc = *w->findByPath("Counter")->getComponent<FrameCounter>();
    // The gap is 0.1 - 0.0167 = 0.0833 s; a tenth of it added to 0.0167 gives 0.025 s, hence 25.0
    // ms and 40 fps below.
    EXPECT_NEAR(fc.smoothedSeconds(), 1.f / 60.f + (0.1f - 1.f / 60.f) * 0.1f, 1e-5f);
    EXPECT_EQ(label(w).text, "25.0 ms (40 fps)");

    w.input().feedKey(lw::KeyCode::F3, true);
    w.step();
    // Let go before the next press, so that the second one is a new press and not the key still
    // held.
    w.input().feedKey(lw::KeyCode::F3, false);
    EXPECT_FALSE(label(w).object().activeSelf());
    w.step(10);
    w.input().feedKey(lw::KeyCode::F3, true);
    w.step();
    EXPECT_TRUE(label(w).object().activeSelf());
}

TEST(FrameCounter, TheSettingDecidesWhetherItShowsAtTheStart) {
    for (bool on : {true, false}) {
        TestWorld w;
        // The scene says the opposite of the setting, so the label can only match if the setting
        // wins.
        load(w, counter({{"shown", !on}}), {{"debug", {{"frameCounter", on}}}});
        w.step(2);
        EXPECT_EQ(label(w).object().activeSelf(), on);
    }
    TestWorld hidden;
    load(hidden, counter({{"shown", false}}));
    hidden.step(2);
    EXPECT_FALSE(label(hidden).object().activeSelf()) << "without the setting, the scene's value";

    TestWorld bad;
    // The steps of `load` are spelled out here because compileAll has to throw inside the try.
    bad.installServices();
    bad.addScene("Scene", counter());
    bad->content().setSettings({{"buildList", {"Scene"}}, {"debug", {{"frameCounter", "yes"}}}});
    try {
        bad->content().compileAll();
        FAIL() << "a setting that is not true or false is refused";
    } catch (const lw::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("debug.frameCounter"), std::string::npos) << e.what();
    }
}

TEST(ClickToMove, AClickSendsTheAgentToTheGroundPointUnderThePointer) {
    TestWorld w;
    // The floor is 1 high and centred at -0.5, so its top lies at y = 0. The camera is 20 above
    // it, turned to look straight down.
    load(w, json::parse(R"([
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
        {"name": "Eye", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Walker", "position": [-5, 0, -5], "components": [
            {"type": "NavAgent", "speed": 6, "acceleration": 30},
            {"type": "ClickToMove"}]}])"));
    w.step();
    lw::NavAgent& agent = *w->findByPath("Walker")->getComponent<lw::NavAgent>();
    EXPECT_FALSE(agent.hasPath());
    // The screen centre, looking straight down, is the floor's middle.
    w.input().feedMousePosition(lw::Screen::size(w.world()) * 0.5f);
    w.input().feedMouseButton(0, true);
    w.step();
    w.input().feedMouseButton(0, false);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_LT(Vec3::distance(agent.destination(), {0, 0, 0}), 0.05f)
        << lw::toText(agent.destination());
    // The way from (-5, -5) to the middle is about 7.1 units, a little over a second at speed 6,
    // so four seconds leave ample time to stop.
    w.stepSeconds(4.0);
    const Vec3 at = agent.transform().position();
    // Height is left out, so the check is on the ground position alone.
    EXPECT_LT(Vec3::distance({at.x, 0, at.z}, {0, 0, 0}), 0.3f) << lw::toText(at);
    EXPECT_EQ(w.log().count("[ClickToMove] Walker -> (0.00, 0.00, 0.00)"), 1);

    // A click on nothing (the sky past the floor's edge) leaves the agent be.
    w.input().feedMousePosition({0, 0});
    w.input().feedMouseButton(0, true);
    w.step();
    EXPECT_LT(Vec3::distance(agent.destination(), {0, 0, 0}), 0.05f);
}
