#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/Picture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using nlohmann::json;
using lw::test::Picture;
using lw::test::TempDir;

namespace {

// The shipped content with one scene more: a zombie (or the boss) set down 2.45 m from a
// player who stands still, seen from the side by a camera of its own; the player is the
// game's `Player` with the level canvas for its health label and blood flash, and a blue
// capsule the size of its collider to show where it is.
std::string contentWithReachScene(const TempDir& dir, const std::string& body) {
    const std::string root = dir.file("content");
    std::filesystem::copy(LW_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    json scene = json::parse(R"([
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}],
       "children": [{"name": "Mesh", "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.33, 0.42, 0.27]}]}]},
      {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
      {"name": "SideCamera", "tag": "MainCamera", "position": [6, 1.3, 1.225], "rotation": [0, -90, 0],
       "components": [{"type": "Camera", "clearColor": [0.55, 0.62, 0.66]}]},
      {"name": "Player", "tag": "Player", "layer": "Player", "components": [
         {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
         {"type": "Player", "bloodyScreen": "LevelCanvas/BloodOverlay", "playerHealthUI": "LevelCanvas/HealthLabel",
          "gameOverUi": "LevelCanvas/GameOverScreen"}],
       "children": [{"name": "Body", "position": [0, 0.9, 0], "scale": [0.8, 0.9, 0.8],
                     "components": [{"type": "MeshRenderer", "mesh": "capsule", "color": [0.2, 0.35, 0.8]}]}]},
      {"name": "SoundManager", "template": "SoundManager"},
      {"name": "LevelCanvas", "template": "LevelCanvas"}
    ])");
    scene.push_back({{"name", body}, {"template", body}, {"position", {0, 0, 2.45}}, {"rotation", {0, 180, 0}}});
    std::filesystem::create_directories(root + "/scenes/Reach");
    lw::test::writeFile(root + "/scenes/Reach/Side.json", json{{"objects", scene}}.dump());
    json settings = json::parse(lw::test::readFile(root + "/settings.json"));
    settings["buildList"] = {"Reach/Side"};
    lw::test::writeFile(root + "/settings.json", settings.dump());
    return root;
}

// The frame of the first "Player Hit" line of a log, or -1.
int firstHitFrame(const std::string& log) {
    std::istringstream in(log);
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, m, std::regex(R"(f=(\d+) .* info Player Hit)"))) return std::stoi(m[1]);
    return -1;
}

}  // namespace

// In a window, slowed to a fifth of the speed so that the frames catch the blow: a zombie and the
// boss 2.45 m from the player wind up and lunge across the gap, and the blow lands (the blood
// flash reddens the screen's edges) with the body in the gap where it stood clear before.
TEST(ZombieReachPictures, ASwingAtTheAttackDistanceLands) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    for (const char* body : {"Zombie", "BossZombie"}) {
        SCOPED_TRACE(body);
        TempDir dir;
        const std::string content = contentWithReachScene(dir, body);
        // Frames in a window last as long as they take, so the blow comes at a frame no one
        // can tell beforehand: every other frame is captured until a second and a half of
        // game time has passed, and the log tells which frame the blow landed in.
        std::string script = "1 timescale 0.2\n2 screenshot " + dir.file("before.png") + "\n";
        for (int f = 4; f <= 1000; f += 2) script += std::to_string(f) + " screenshot " + dir.file(std::to_string(f) + ".png") + "\n";
        lw::test::writeFile(dir.file("script.txt"), script);
        auto r = lw::test::runLastwaveWindowed({"--content", content, "--prefs", dir.file("prefs.json"), "--input",
                                                dir.file("script.txt"), "--log", dir.file("log.txt"), "--seconds", "1.5"});
        if (lw::test::noWindow(r)) GTEST_SKIP() << "no window";
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const int hit = firstHitFrame(lw::test::readFile(dir.file("log.txt")));
        ASSERT_GT(hit, 2) << "no hit, or one before the first capture";
        const int shot = hit + 2 - hit % 2;  // the first capture after the contact
        Picture before = Picture::load(dir.file("before.png")), at = Picture::load(dir.file(std::to_string(shot) + ".png"));
        ASSERT_FALSE(before.px.empty() || at.px.empty());

        // The flash: the corners go red (in good health the vignette stays out at the edges of
        // the screen; it reaches further in as health falls).
        auto redness = [](std::array<int, 3> c) { return c[0] - (c[1] + c[2]) / 2; };
        for (auto [x, y] : {std::pair{8, 8}, std::pair{1272, 8}, std::pair{8, 712}, std::pair{1272, 712}})
            EXPECT_GT(redness(at.at(x, y)), redness(before.at(x, y)) + 40) << x << "," << y;
        // The gap between the player's capsule (left of the middle) and where the zombie
        // stands (right of it): sky and grass before, the lunging body now.
        int changed = 0, total = 0;
        for (int y = 330; y < 480; y += 4)
            for (int x = 560; x < 660; x += 4, ++total) {
                auto a = before.at(x, y), b = at.at(x, y);
                changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90;
            }
        EXPECT_GT(changed, total / 5) << changed << " of " << total << " points of the gap changed";
    }
}
