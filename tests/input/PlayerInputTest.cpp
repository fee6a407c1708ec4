#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/TypeBuilder.h"
#include "engine/input/InputActionListener.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/PlayerInputService.h"
#include "tests/support/TestWorld.h"

namespace lw::test {

// Writes down every action report it gets, with the frame it came in.
class ActionRecorder : public Component, public InputActionListener {
public:
    struct Report {
        int64_t frame;
        std::string action;
        Vec2 vector;
        bool pressed;
    };
    std::vector<Report> reports;
    Vec2 move{};
    std::function<void(std::string_view)> onReport;

    void onInputAction(std::string_view action, const InputValue& v) override {
        reports.push_back({world().time().frameCount(), std::string(action), v.readVector2(), v.isPressed()});
        if (action == "move") move = v.readVector2();
        if (onReport) onReport(action);
    }
};

// Reads the recorder's move in its own per-frame hook, the way a controller reads its input.
class MoveReader : public Component {
public:
    Ref<ActionRecorder> recorder;
    std::vector<Vec2> seen;
    void onUpdate() override { seen.push_back(recorder ? recorder->move : Vec2{-9, -9}); }
};

}  // namespace lw::test

LW_REGISTER_LOCAL_AS(lw::test::ActionRecorder, ActionRecorder) {}
LW_REGISTER_LOCAL_AS(lw::test::MoveReader, MoveReader) { t.field("recorder", &lw::test::MoveReader::recorder); }

namespace {

using json = nlohmann::json;
using lw::GamepadAxis;
using lw::GamepadButton;
using lw::Input;
using lw::KeyCode;
using lw::Vec2;
using lw::test::ActionRecorder;
using Report = ActionRecorder::Report;

json shippedMap() { return json::parse(lw::test::readFile(std::string(LW_CONTENT_DIR) + "/input/PlayerActions.json")); }

// A player with a player input (the shipped bindings unless told otherwise) and a recorder;
// a reader created before them checks that the reports come ahead of per-frame hooks.
struct Player {
    lw::test::TestWorld w;
    lw::PlayerInput* input = nullptr;
    ActionRecorder* rec = nullptr;
    lw::test::MoveReader* reader = nullptr;

    explicit Player(json playerInput = json::object(), json map = shippedMap()) {
        w->addService(std::make_unique<lw::PlayerInputService>(w.world()));
        playerInput["type"] = "PlayerInput";
        if (!playerInput.contains("actions")) playerInput["actions"] = std::move(map);
        w.addScene("Test", json::array({
            {{"name", "Reader"}, {"components", json::array({{{"type", "MoveReader"}, {"recorder", "Player"}}})}},
            {{"name", "Player"}, {"components", json::array({playerInput, {{"type", "ActionRecorder"}}})}},
        }));
        w.compile();
        EXPECT_TRUE(w->loadFirstScene(0));
        input = w->findActive("Player")->getComponent<lw::PlayerInput>();
        rec = w->findActive("Player")->getComponent<ActionRecorder>();
        reader = w->findActive("Reader")->getComponent<lw::test::MoveReader>();
    }
    Input& in() { return w.input(); }
    // The reports of the next frame.
    std::vector<Report> frame() {
        rec->reports.clear();
        w.step();
        return rec->reports;
    }
};

bool near(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; }

std::string describe(const std::vector<Report>& rs) {
    std::string s;
    for (auto& r : rs)
        s += r.action + "(" + std::to_string(r.vector.x) + ", " + std::to_string(r.vector.y) + ", " +
             (r.pressed ? "pressed" : "released") + ") ";
    return s.empty() ? "nothing" : s;
}

void expectReports(const std::vector<Report>& got, const std::vector<std::tuple<std::string, Vec2, bool>>& want) {
    ASSERT_EQ(got.size(), want.size()) << describe(got);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].action, std::get<0>(want[i])) << describe(got);
        EXPECT_TRUE(near(got[i].vector, std::get<1>(want[i]))) << describe(got);
        EXPECT_EQ(got[i].pressed, std::get<2>(want[i])) << describe(got);
    }
}

TEST(PlayerInput, EachShippedBindingDrivesItsAction) {
    const float d = std::sqrt(0.5f);
    struct Row {
        const char* what;
        const char* scheme;
        std::function<void(Input&)> feed;
        std::vector<std::tuple<std::string, Vec2, bool>> reports;
    };
    const Row rows[] = {
        {"W", "KeyboardMouse", [](Input& in) { in.feedKey(KeyCode::W, true); }, {{"move", {0, 1}, true}}},
        {"A", "KeyboardMouse", [](Input& in) { in.feedKey(KeyCode::A, true); }, {{"move", {-1, 0}, true}}},
        {"S", "KeyboardMouse", [](Input& in) { in.feedKey(KeyCode::S, true); }, {{"move", {0, -1}, true}}},
        {"RightArrow", "KeyboardMouse", [](Input& in) { in.feedKey(KeyCode::RightArrow, true); }, {{"move", {1, 0}, true}}},
        {"W+D diagonal", "KeyboardMouse",
         [](Input& in) { in.feedKey(KeyCode::W, true); in.feedKey(KeyCode::D, true); }, {{"move", {d, d}, true}}},
        {"UpArrow+LeftArrow diagonal", "KeyboardMouse",
         [](Input& in) { in.feedKey(KeyCode::UpArrow, true); in.feedKey(KeyCode::LeftArrow, true); }, {{"move", {-d, d}, true}}},
        {"W+S cancel out", "KeyboardMouse",
         [](Input& in) { in.feedKey(KeyCode::W, true); in.feedKey(KeyCode::S, true); }, {}},
        // Ten pixels make one look unit; moving the mouse up tilts the view up (negative y).
        {"mouse motion", "KeyboardMouse", [](Input& in) { in.feedMouseMotion({10, 5}); }, {{"look", {1, -0.5f}, true}}},
        {"Space", "KeyboardMouse", [](Input& in) { in.feedKey(KeyCode::Space, true); }, {{"jump", {1, 0}, true}}},
        {"LeftShift", "KeyboardMouse", [](Input& in) { in.feedKey(KeyCode::LeftShift, true); }, {{"sprint", {1, 0}, true}}},
        {"left stick full", "Gamepad", [](Input& in) { in.feedPadAxis(GamepadAxis::LeftY, 1.f); }, {{"move", {0, 1}, true}}},
        // Past the deadzone the travel is spread over 0..1: (0.575 - 0.15) / 0.85 = 0.5.
        {"left stick part way", "Gamepad", [](Input& in) { in.feedPadAxis(GamepadAxis::LeftX, 0.575f); }, {{"move", {0.5f, 0}, true}}},
        {"left stick inside the deadzone", "Gamepad",
         [](Input& in) { in.feedPadAxis(GamepadAxis::LeftX, 0.1f); in.feedPadAxis(GamepadAxis::LeftY, 0.1f); }, {}},
        {"right stick up", "Gamepad", [](Input& in) { in.feedPadAxis(GamepadAxis::RightY, 1.f); }, {{"look", {0, -1}, true}}},
        {"South", "Gamepad", [](Input& in) { in.feedPadButton(GamepadButton::South, true); }, {{"jump", {1, 0}, true}}},
        {"left stick press", "Gamepad", [](Input& in) { in.feedPadButton(GamepadButton::LeftStick, true); }, {{"sprint", {1, 0}, true}}},
        // Devices of the other scheme are not read.
        {"stick while on the keyboard", "KeyboardMouse", [](Input& in) { in.feedPadAxis(GamepadAxis::LeftY, 1.f); }, {}},
        {"key while on the pad", "Gamepad", [](Input& in) { in.feedKey(KeyCode::W, true); }, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Player p(json{{"defaultControlScheme", r.scheme}, {"neverAutoSwitchControlSchemes", true}});
        EXPECT_EQ(p.input->currentControlScheme(), r.scheme);
        r.feed(p.in());
        expectReports(p.frame(), r.reports);
    }
}

TEST(PlayerInput, ReportsOnlyPressesChangesAndReleases) {
    Player p;
    p.in().feedKey(KeyCode::W, true);
    expectReports(p.frame(), {{"move", {0, 1}, true}});
    expectReports(p.frame(), {});  // held: nothing new
    expectReports(p.frame(), {});
    p.in().feedKey(KeyCode::D, true);
    const float d = std::sqrt(0.5f);
    expectReports(p.frame(), {{"move", {d, d}, true}});
    p.in().feedKey(KeyCode::W, false);
    p.in().feedKey(KeyCode::D, false);
    expectReports(p.frame(), {{"move", {0, 0}, false}});
    expectReports(p.frame(), {});

    // The mouse's motion is this frame's: a new value each frame it changes, then a zero.
    p.in().feedMouseMotion({20, 0});
    expectReports(p.frame(), {{"look", {2, 0}, true}});
    p.in().feedMouseMotion({20, 0});
    expectReports(p.frame(), {});  // the same motion again: the value has not changed
    p.in().feedMouseMotion({-5, -10});
    expectReports(p.frame(), {{"look", {-0.5f, 1}, true}});
    expectReports(p.frame(), {{"look", {0, 0}, false}});

    // A button reports its press and its release once each.
    p.in().feedKey(KeyCode::Space, true);
    expectReports(p.frame(), {{"jump", {1, 0}, true}});
    expectReports(p.frame(), {});
    p.in().feedKey(KeyCode::Space, false);
    expectReports(p.frame(), {{"jump", {0, 0}, false}});
    EXPECT_FALSE(p.input->value("jump").pressed);
}

TEST(PlayerInput, SeveralBindingsCombineByTheLargestMagnitude) {
    json map = json::parse(R"({"actions": [
        {"name": "aim", "type": "vector2", "bindings": [
            {"scheme": "KeyboardMouse", "keys": {"up": "I", "down": "K", "left": "J", "right": "L"}},
            {"scheme": "KeyboardMouse", "mouse": "motion", "scale": 0.1}]},
        {"name": "fire", "type": "button", "bindings": [
            {"scheme": "KeyboardMouse", "mouse": "left"},
            {"scheme": "KeyboardMouse", "key": "F"}]},
        {"name": "steer", "type": "vector2", "bindings": [
            {"scheme": "Gamepad", "stick": "left", "deadzone": 0},
            {"scheme": "Gamepad", "stick": "right", "deadzone": 0.5, "scale": -2}]}]})");
    Player p(json::object(), map);
    p.in().feedKey(KeyCode::I, true);
    expectReports(p.frame(), {{"aim", {0, 1}, true}});
    p.in().feedMouseMotion({30, 0});  // (3, 0) is longer than the key's (0, 1)
    expectReports(p.frame(), {{"aim", {3, 0}, true}});
    p.in().feedMouseMotion({5, 0});  // (0.5, 0) is shorter: the key wins again
    expectReports(p.frame(), {{"aim", {0, 1}, true}});

    // Any held binding holds a button.
    p.in().feedMouseButton(0, true);
    expectReports(p.frame(), {{"fire", {1, 0}, true}});
    p.in().feedKey(KeyCode::F, true);
    expectReports(p.frame(), {});
    p.in().feedMouseButton(0, false);
    expectReports(p.frame(), {});
    p.in().feedKey(KeyCode::F, false);
    expectReports(p.frame(), {{"fire", {0, 0}, false}});

    // Scale and deadzone per stick: the right stick at 0.75 is (0.75 - 0.5) / 0.5 = 0.5 of
    // its travel, times -2.
    p.input->switchControlScheme("Gamepad");
    p.in().feedPadAxis(GamepadAxis::LeftX, 0.3f);
    p.in().feedPadAxis(GamepadAxis::RightY, 0.75f);
    expectReports(p.frame(), {{"steer", {0, -1}, true}});
    p.in().feedPadAxis(GamepadAxis::RightY, 0.55f);  // (0, -0.2) is shorter than (0.3, 0)
    expectReports(p.frame(), {{"steer", {0.3f, 0}, true}});
}

TEST(PlayerInput, SwitchesSchemeToTheDevicePickedUpAndLetsGoOfTheOld) {
    Player p;
    EXPECT_EQ(p.input->currentControlScheme(), "KeyboardMouse");
    p.in().feedKey(KeyCode::W, true);
    expectReports(p.frame(), {{"move", {0, 1}, true}});
    // A stick leaving its deadzone: the keyboard's move is let go, then the stick's comes.
    p.in().feedPadAxis(GamepadAxis::LeftX, 1.f);
    expectReports(p.frame(), {{"move", {0, 0}, false}, {"move", {1, 0}, true}});
    EXPECT_EQ(p.input->currentControlScheme(), "Gamepad");
    expectReports(p.frame(), {});  // W still held and the stick still out: nothing flips
    // A key going down takes it back; W, still held, counts again.
    p.in().feedKey(KeyCode::Space, true);
    expectReports(p.frame(), {{"move", {0, 0}, false}, {"move", {0, 1}, true}, {"jump", {1, 0}, true}});
    EXPECT_EQ(p.input->currentControlScheme(), "KeyboardMouse");
    expectReports(p.frame(), {});  // the stick stays out of its deadzone: that is no new use
    // A pad button; then the mouse moving.
    p.in().feedPadButton(GamepadButton::East, true);
    expectReports(p.frame(), {{"move", {0, 0}, false}, {"jump", {0, 0}, false}, {"move", {1, 0}, true}});
    EXPECT_EQ(p.input->currentControlScheme(), "Gamepad");
    p.in().feedMouseMotion({0, 10});
    expectReports(p.frame(), {{"move", {0, 0}, false}, {"move", {0, 1}, true}, {"look", {0, -1}, true}, {"jump", {1, 0}, true}});
    EXPECT_EQ(p.input->currentControlScheme(), "KeyboardMouse");
    // A trigger pulled past its deadzone counts as the pad too.
    p.in().feedPadAxis(GamepadAxis::RightTrigger, 0.9f);
    expectReports(p.frame(),
                  {{"move", {0, 0}, false}, {"look", {0, 0}, false}, {"jump", {0, 0}, false}, {"move", {1, 0}, true}});
    EXPECT_EQ(p.input->currentControlScheme(), "Gamepad");
}

TEST(PlayerInput, NeverSwitchesOnItsOwnWhenForbiddenButCanBeSwitched) {
    Player p(json{{"neverAutoSwitchControlSchemes", true}});
    p.in().feedPadAxis(GamepadAxis::LeftY, 1.f);
    p.in().feedPadButton(GamepadButton::South, true);
    expectReports(p.frame(), {});
    EXPECT_EQ(p.input->currentControlScheme(), "KeyboardMouse");
    p.in().feedKey(KeyCode::A, true);
    expectReports(p.frame(), {{"move", {-1, 0}, true}});
    // Switching by hand lets go at once and reads the pad from the next frame.
    p.rec->reports.clear();
    EXPECT_TRUE(p.input->switchControlScheme("Gamepad"));
    expectReports(p.rec->reports, {{"move", {0, 0}, false}});
    expectReports(p.frame(), {{"move", {0, 1}, true}, {"jump", {1, 0}, true}});
    p.in().feedMouseMotion({50, 0});
    expectReports(p.frame(), {});
    EXPECT_EQ(p.input->currentControlScheme(), "Gamepad");
    EXPECT_FALSE(p.input->switchControlScheme("Touch"));
    EXPECT_TRUE(p.w.log().contains("[PlayerInput] unknown control scheme 'Touch' (KeyboardMouse or Gamepad)"));
    EXPECT_EQ(p.input->currentControlScheme(), "Gamepad");
}

TEST(PlayerInput, DisablingLetsGoOfEverythingAndEnablingReadsAfresh) {
    Player p;
    p.in().feedKey(KeyCode::W, true);
    p.in().feedKey(KeyCode::LeftShift, true);
    expectReports(p.frame(), {{"move", {0, 1}, true}, {"sprint", {1, 0}, true}});
    p.rec->reports.clear();
    p.input->setEnabled(false);
    expectReports(p.rec->reports, {{"move", {0, 0}, false}, {"sprint", {0, 0}, false}});
    p.in().feedKey(KeyCode::Space, true);
    p.in().feedKey(KeyCode::W, false);
    expectReports(p.frame(), {});  // disabled: nothing at all
    p.input->setEnabled(true);
    expectReports(p.frame(), {{"jump", {1, 0}, true}, {"sprint", {1, 0}, true}});

    // Deactivating the object is a disable too.
    p.rec->reports.clear();
    p.w->findActive("Player")->setActive(false);
    expectReports(p.rec->reports, {{"jump", {0, 0}, false}, {"sprint", {0, 0}, false}});
}

TEST(PlayerInput, LosingFocusReleasesHeldActionsOnTheNextFrame) {
    Player p;
    p.in().feedKey(KeyCode::D, true);
    p.in().feedKey(KeyCode::Space, true);
    p.frame();
    p.w->setFocus(false);
    expectReports(p.frame(), {{"move", {0, 0}, false}, {"jump", {0, 0}, false}});

    p.input->switchControlScheme("Gamepad");
    p.in().feedPadAxis(GamepadAxis::LeftY, -1.f);
    p.in().feedPadButton(GamepadButton::LeftStick, true);
    expectReports(p.frame(), {{"move", {0, -1}, true}, {"sprint", {1, 0}, true}});
    p.w->setFocus(false);
    expectReports(p.frame(), {{"move", {0, 0}, false}, {"sprint", {0, 0}, false}});
}

TEST(PlayerInput, ReportsArriveBeforeThePerFrameHooksOfTheSameFrame) {
    Player p;
    p.w.step();
    p.reader->seen.clear();
    p.in().feedKey(KeyCode::W, true);
    p.w.step();
    p.in().feedKey(KeyCode::W, false);
    p.w.step();
    // The reader runs its hook before the player's components would run theirs, yet it
    // already sees this frame's move.
    ASSERT_EQ(p.reader->seen.size(), 2u);
    EXPECT_EQ(p.reader->seen[0], (Vec2{0, 1}));
    EXPECT_EQ(p.reader->seen[1], (Vec2{0, 0}));
}

TEST(PlayerInput, AListenerThatSwitchesThePlayerInputOffEndsTheFramesReports) {
    Player p;
    p.rec->onReport = [&](std::string_view action) {
        if (action == "move") p.input->setEnabled(false);
    };
    p.in().feedKey(KeyCode::W, true);
    p.in().feedKey(KeyCode::Space, true);
    // The move's press, then its release as the player input goes off; the jump is never told.
    expectReports(p.frame(), {{"move", {0, 1}, true}, {"move", {0, 0}, false}});
}

}  // namespace
