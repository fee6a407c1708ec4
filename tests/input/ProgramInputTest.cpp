/*
 * Runs the whole program headless on a content folder and an input script written for each case,
 * then checks the exit code and the text it printed. The shipped bindings serve as the good map,
 * and the bad one is a copy with a single field spoiled.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

namespace {

using json = nlohmann::json;
using lw::test::TempDir;
using lw::test::writeFile;

// A content folder with one scene: an object with a player input reading `Actions`.
void writeContent(const TempDir& dir, const json& map) {
    // The build list names the scene by its file name, and the component's "Actions" stands for
    // input/Actions.json.
    writeFile(dir.file("settings.json"), R"({"buildList": ["Pads"]})");
    writeFile(dir.file("scenes/Pads.json"),
              R"({"objects": [{"name": "Player", "components": [{"type": "PlayerInput", "actions": "Actions"}]}]})");
    writeFile(dir.file("input/Actions.json"), map.dump());
}

TEST(ProgramInput, TheGameStopsAtStartOnABadBindingsFileOrPadLineAndPlaysAGoodOne) {
    json good = json::parse(lw::test::readFile(std::string(LW_CONTENT_DIR) + "/input/PlayerActions.json"));
    json bad = good;
    // Only this field differs from the good map, so the message must point at exactly
    // bindings[2].scheme of the first action, move.
    bad["actions"][0]["bindings"][2]["scheme"] = "Joystick";
    struct Case {
        const char* what;
        json map;
        const char* script;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"good", good, "2 pad axis LeftY 1\n3 pad button South down\n4 key W down\n5 quit\n", 0, ""},
        {"bad bindings", bad, "5 quit\n",  2,
         "input/Actions.json: object 'move': field 'bindings[2].scheme': unknown control scheme \"Joystick\""},
        {"bad pad line", good, "2 pad button Z down\n", 2, "pads.txt:1: unknown pad button 'Z'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder per case keeps content and preferences from carrying over.
        TempDir dir;
        writeContent(dir, c.map);
        writeFile(dir.file("pads.txt"), c.script);
        auto r = lw::test::runLastwave({"--headless", "--frames", "10", "--content", dir.path(), "--input",
                                        dir.file("pads.txt"), "--prefs", dir.file("prefs.json"), "--log", "-"});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // An exit code of 0 is not enough: the word "error" in the output fails the case too.
        if (c.exitCode == 0) {
            EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
        }
    }
}

}  // namespace
