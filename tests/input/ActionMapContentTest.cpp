/*
 * Writes small content folders and loads them to check how action maps are read and how mistakes
 * in them are reported. Each failing case alters one detail, loads the folder in a new world and
 * compares the file, object path, field and reason of the ContentError. A mistake in a bindings
 * file is placed by action name, or by field alone if it concerns the whole file. A mistake in the
 * scene's PlayerInput entry is placed by scene object, even when the map is written in place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/ContentError.h"
#include "engine/input/PlayerInput.h"
#include "tests/support/TestWorld.h"

namespace {

using json = nlohmann::json;
using lw::test::TempDir;
using lw::test::TestWorld;
using lw::test::writeFile;

// Parsed again on each call, so one case's changes cannot leak into the next. The cases below
// depend on this file's order of actions (move, look, jump, sprint) and of the bindings within
// them.
json shippedMap() { return json::parse(lw::test::readFile(std::string(LW_CONTENT_DIR) + "/input/PlayerActions.json")); }

// A content folder with one scene whose objects each hold a player input.
void writeContent(const TempDir& dir, const json& playerInputs) {
    writeFile(dir.file("settings.json"), R"({"buildList": ["Test"]})");
    json objects = json::array();
    // Objects are named P0, P1 and so on by position, and the type is added here, so callers
    // supply only the component's fields.
    for (size_t i = 0; i < playerInputs.size(); ++i) {
        json c = playerInputs[i];
        c["type"] = "PlayerInput";
        // A brace list made up of pairs that begin with a string becomes a JSON object;
        // json::array keeps the component list an array even with one entry.
        objects.push_back({{"name", "P" + std::to_string(i)}, {"components", json::array({c})}});
    }
    writeFile(dir.file("scenes/Test.json"), json({{"objects", objects}}).dump());
}

TEST(ActionMapContent, TheShippedFileIsReadOnceAndShared) {
    TempDir dir;
    // Both inputs name the same file, and only the second asks for a scheme, which separates the
    // default from an explicit choice.
    writeContent(dir, json::array({{{"actions", "PlayerActions"}}, {{"actions", "PlayerActions"}, {"defaultControlScheme", "Gamepad"}}}));
    writeFile(dir.file("input/PlayerActions.json"), shippedMap().dump());
    TestWorld w;
    w->content().load(dir.path());
    ASSERT_TRUE(w->loadFirstScene(0));
    auto* a = w->findActive("P0")->getComponent<lw::PlayerInput>();
    auto* b = w->findActive("P1")->getComponent<lw::PlayerInput>();
    ASSERT_TRUE(a->actions);
    EXPECT_EQ(a->actions, b->actions);
    // The source is relative to the content folder, so the temporary path does not show in it.
    EXPECT_EQ(a->actions->source, "input/PlayerActions.json");
    std::vector<std::string> names;
    for (auto& act : a->actions->actions) names.push_back(act.name);
    EXPECT_EQ(names, (std::vector<std::string>{"move", "look", "jump", "sprint"}));
    EXPECT_EQ(a->currentControlScheme(), "KeyboardMouse");
    EXPECT_EQ(b->currentControlScheme(), "Gamepad");
    EXPECT_FALSE(a->neverAutoSwitchControlSchemes);
}

TEST(ActionMapContent, MistakesInABindingsFileNameTheFileActionAndField) {
    struct Case {
        const char* what;
        // Edits a fresh copy of the shipped map in place, breaking one thing.
        std::function<void(json&)> spoil;
        // The name of the action at fault, or empty when the mistake is not tied to one action.
        const char* object;
        const char* field;
        // Only a part of the message is given, since it is searched for within the full reason.
        const char* reason;
    };
    // Returns a reference into the map, so assigning to the result or erasing from it changes the
    // map itself. The cases capture this lambda by reference, which works because both live until
    // the test ends.
    auto bind = [](json& m, int action, int binding) -> json& { return m["actions"][action]["bindings"][binding]; };
    // Indexes count from 0: bind(m, 2, 1) is the second binding of the third action, so its errors
    // name "jump" and "bindings[1]". A repeated action name is reported by index with no object,
    // as the name would fit two actions.
    const Case cases[] = {
        {"unknown top-level key", [](json& m) { m["extras"] = 1; }, "", "extras", "unknown key"},
        {"no actions", [](json& m) { m["actions"] = json::array(); }, "", "actions", "one or more actions"},
        {"unknown action type", [](json& m) { m["actions"][0]["type"] = "axis"; }, "move", "type", "unknown action type \"axis\""},
        {"two actions of one name", [](json& m) { m["actions"][1]["name"] = "move"; }, "", "actions[1].name", "a second action named 'move'"},
        {"unknown key name", [&](json& m) { bind(m, 0, 0)["keys"]["up"] = "Wq"; }, "move", "bindings[0].keys.up", "unknown key name \"Wq\""},
        {"a composite short of a key", [&](json& m) { bind(m, 0, 1)["keys"].erase("left"); }, "move", "bindings[1].keys", "'left' key is missing"},
        {"unknown control scheme", [&](json& m) { bind(m, 2, 0)["scheme"] = "Keyboard"; }, "jump", "bindings[0].scheme", "unknown control scheme \"Keyboard\""},
        {"a pad button for the keyboard", [&](json& m) { bind(m, 2, 1)["scheme"] = "KeyboardMouse"; }, "jump", "bindings[1].scheme",
         "a button binding belongs to Gamepad, not KeyboardMouse"},
        {"keys for a button", [&](json& m) { bind(m, 2, 0) = bind(m, 0, 0); }, "jump", "bindings[0].keys", "'jump' is a button action"},
        {"a key for a 2D action", [&](json& m) { bind(m, 0, 0) = {{"scheme", "KeyboardMouse"}, {"key", "W"}}; }, "move", "bindings[0].key",
         "'move' is a vector2 action"},
        {"deadzone of 1", [&](json& m) { bind(m, 1, 1)["deadzone"] = 1; }, "look", "bindings[1].deadzone", "from 0 up to"},
        {"negative deadzone", [&](json& m) { bind(m, 0, 2)["deadzone"] = -0.1; }, "move", "bindings[2].deadzone", "from 0 up to"},
        {"scale not a number", [&](json& m) { bind(m, 1, 0)["scale"] = "fast"; }, "look", "bindings[0].scale", "expected a number"},
        {"scale of 0", [&](json& m) { bind(m, 1, 0)["scale"] = 0; }, "look", "bindings[0].scale", "a scale of 0"},
        {"deadzone on a key", [&](json& m) { bind(m, 2, 0)["deadzone"] = 0.2; }, "jump", "bindings[0].deadzone", "unknown key for this binding"},
        {"two sources", [&](json& m) { bind(m, 0, 0)["key"] = "W"; }, "move", "bindings[0]", "one source"},
        {"no source", [&](json& m) { bind(m, 3, 0).erase("key"); }, "sprint", "bindings[0]", "needs one of keys, mouse, stick, key, button"},
        {"unknown pad button", [&](json& m) { bind(m, 2, 1)["button"] = "A"; }, "jump", "bindings[1].button", "unknown pad button \"A\""},
        {"unknown stick", [&](json& m) { bind(m, 0, 2)["stick"] = "middle"; }, "move", "bindings[2].stick", "expected left or right"},
        {"unknown mouse source", [&](json& m) { bind(m, 1, 0)["mouse"] = "wheel"; }, "look", "bindings[0].mouse", "expected motion, left, right or middle"},
        {"invertY not a flag", [&](json& m) { bind(m, 1, 0)["invertY"] = "yes"; }, "look", "bindings[0].invertY", "expected true or false"},
    };
    TempDir dir;
    // The scene is the same for the whole table, so it is written once; only Spoilt.json is
    // replaced for each case.
    writeContent(dir, json::array({{{"actions", "Spoilt"}}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json m = shippedMap();
        c.spoil(m);
        writeFile(dir.file("input/Spoilt.json"), m.dump());
        try {
            // A new world for each case means no map or scene is carried over from the one before.
            TestWorld w;
            w->content().load(dir.path());
            // Reached only if the load did not throw. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const lw::ContentError& e) {
            // The full message is printed on a mismatch, which shows where the error was placed
            // instead.
            EXPECT_EQ(e.file(), "input/Spoilt.json") << e.what();
            EXPECT_EQ(e.objectPath(), c.object) << e.what();
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(ActionMapContent, MistakesAroundTheFieldNameTheSceneObjectAndField) {
    // Prepared outside the table because the change needs a statement of its own; index 3 is
    // sprint.
    json inPlace = shippedMap();
    inPlace["actions"][3]["type"] = "trigger";
    struct Case {
        const char* what;
        json playerInput;
        // The path begins with the component type, as the object alone does not say which
        // component is meant.
        const char* field;
        const char* reason;
    };
    // For the map written in place the path goes on inside it: "PlayerInput.actions" is the field,
    // then "actions[sprint].type" the spot within the map. In a separate file, sprint would be the
    // object path instead.
    const Case cases[] = {
        {"no such file", {{"actions", "Nobody"}}, "PlayerInput.actions", "no bindings file 'input/Nobody.json'"},
        {"a name leaving the folder", {{"actions", "../settings"}}, "PlayerInput.actions", "leaves the content folder"},
        {"neither name nor map", {{"actions", 3}}, "PlayerInput.actions", "expected the name of a bindings file"},
        {"a map written in place", {{"actions", inPlace}}, "PlayerInput.actions.actions[sprint].type", "unknown action type \"trigger\""},
        {"unknown default scheme", {{"defaultControlScheme", "Touch"}}, "PlayerInput.defaultControlScheme", "unknown value \"Touch\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scene itself differs from case to case here, so each gets its own folder.
        TempDir dir;
        writeContent(dir, json::array({c.playerInput}));
        try {
            TestWorld w;
            w->content().load(dir.path());
            ADD_FAILURE() << "no error";
        } catch (const lw::ContentError& e) {
            // The scene is named even when the bindings file does not exist, because the faulty
            // reference stands in the scene.
            EXPECT_EQ(e.file(), "scenes/Test.json") << e.what();
            // Each folder holds a single player input, so its object is P0.
            EXPECT_EQ(e.objectPath(), "P0") << e.what();
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
