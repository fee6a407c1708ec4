#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

namespace {

using lw::test::ProgramResult;
using lw::test::readFile;
using lw::test::runProgram;

ProgramResult checkTree(const std::string& tree) {
    return runProgram({LW_CMAKE, "-DLW_TREE=" + tree, "-P", std::string(LW_SOURCE_DIR) + "/cmake/CheckLayers.cmake"});
}

// Compiles `source` as a file of the game: the game library's include folders, its guards
// against library headers first among them.
ProgramResult compileAsGame(const lw::test::TempDir& dir, const std::string& source) {
    std::string file = dir.file("game/LayerProbe.cpp");
    lw::test::writeFile(file, source);
    std::vector<std::string> cmd{LW_CXX, "-std=c++20", "-fsyntax-only"};
    std::istringstream includes(readFile(LW_GAME_INCLUDES_FILE));
    for (std::string d; std::getline(includes, d);)
        if (!d.empty()) cmd.push_back("-I" + d);
    cmd.push_back(file);
    return runProgram(cmd);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

}  // namespace

// The build's own check, over a tree with a wrong include of every kind: each comes back
// with its file and line, and the allowed ones beside them do not.
TEST(LayerCheck, NamesEveryWrongWayIncludeWithItsLine) {
    ProgramResult r = checkTree(std::string(LW_FIXTURES_DIR) + "/layers");
    EXPECT_NE(r.exitCode, 0);
    std::set<std::string> expected{
        "engine/store/: a folder no row of cmake/LayerTable.cmake names: add its layer there",
        "engine/core/Clock.h:5: engine/core may not include engine/input/Input.h (layer input): it may include core",
        "engine/audio/Device.cpp:3: engine/audio may not include engine/render/Camera.h (layer render): it may include "
        "audio, core",
        "game/Hud.cpp:3: game may not include <SDL2/SDL.h>: SDL belongs to engine/input and engine/render and engine/platform, behind its "
        "service's own interface",
        "game/Hud.cpp:5: game may not include <epoxy/gl.h>: OpenGL belongs to engine/render, behind its service's own "
        "interface",
        "game/Hud.cpp:7: game may not include tests/support/TestWorld.h: the test and benchmark code is no layer",
        "kits/Stick.cpp:2: kits may not include game/controls/FieldkitInputs.h (layer game): it may include kits, core, "
        "input, physics, ui, render",
        "kits/Stick.cpp:3: kits may not include <stb_truetype.h>: stb belongs to engine/render, behind its service's own "
        "interface",
    };
    std::set<std::string> found;
    for (const std::string& l : lines(r.err))
        if (l.find(": ") != std::string::npos && l.rfind("CMake Error", 0) != 0 && l.rfind("  ", 0) != 0) found.insert(l);
    EXPECT_EQ(found, expected) << r.err;
    EXPECT_NE(r.err.find("8 problem(s) against the layer table"), std::string::npos) << r.err;
}

TEST(LayerCheck, TheGameItselfKeepsTheTable) {
    ProgramResult r = checkTree(LW_SOURCE_DIR);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Several library headers sit in /usr/include, where no include path keeps them out; the
// game's guards make each of them a compile error that says why.
TEST(LayerBuild, AGameFileIncludingALibraryHeaderDoesNotCompile) {
    lw::test::TempDir dir;
    // What the game may include compiles with the same flags, so a failure below is the rule's.
    ProgramResult ok = compileAsGame(dir,
                                     "#include <nlohmann/json.hpp>\n"
                                     "#include \"engine/audio/AudioSource.h\"\n"
                                     "#include \"engine/physics/Rigidbody.h\"\n"
                                     "#include \"engine/render/Camera.h\"\n"
                                     "#include \"kits/FirstPersonController.h\"\n");
    ASSERT_EQ(ok.exitCode, 0) << ok.err;

    const std::vector<std::string> forbidden{
        "SDL.h",         "SDL2/SDL.h",       "AL/al.h",     "AL/alc.h",        "epoxy/gl.h",
        "GL/gl.h",       "GLES3/gl3.h",      "btBulletDynamicsCommon.h",       "bullet/btBulletDynamicsCommon.h",
        "DetourNavMesh.h", "DetourCrowd.h",  "Recast.h",    "stb_truetype.h",
    };
    for (const std::string& h : forbidden) {
        ProgramResult r = compileAsGame(dir, "#include <" + h + ">\nint main() { return 0; }\n");
        EXPECT_NE(r.exitCode, 0) << h << " compiled in the game";
        EXPECT_NE(r.err.find("game may not include <" + h + ">"), std::string::npos) << h << ":\n" << r.err;
    }
}
