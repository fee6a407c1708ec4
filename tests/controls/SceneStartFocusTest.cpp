#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;

namespace {

// Writes what it hears, in order, into the world's log.
class FocusProbe : public lw::Component {
public:
    void onStart() override { world().log().info(object().name() + " start"); }
    void onUpdate() override {
        if (!updated_) world().log().info(object().name() + " first frame");
        updated_ = true;
    }
    void onFocus(bool has) override { world().log().info(object().name() + (has ? " focus gained" : " focus lost")); }

private:
    bool updated_ = false;
};

}  // namespace

LW_REGISTER_LOCAL_AS(FocusProbe, FocusProbe) {}

namespace {

// A menu and a level, each with a probe; the level's player also carries the input state
// in desktop mode.
struct Game {
    lw::test::TestWorld w;
    Game() {
        w.installServices();
        w.addScene("Menu", json::array({{{"name", "MenuProbe"}, {"components", {{{"type", "FocusProbe"}}}}}}));
        w.addScene("Level", json::array({
            {{"name", "LevelProbe"}, {"components", {{{"type", "FocusProbe"}}}},
             {"children", {{{"name", "Hidden"}, {"active", false}, {"components", {{{"type", "FocusProbe"}}}}}}}},
            {{"name", "Player"}, {"components", {{{"type", "FieldkitInputs"}}}}},
        }));
        w.compile();
        w->loadFirstScene("Menu");
        w.step();
    }
    void toLevel() {
        w->scenes().load("Level");
        w.step();  // the switch happens at the end of this frame
    }
    std::vector<std::string> lines(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& e : w.log().entries())
            if (e.message.starts_with(prefix)) out.push_back(e.message);
        return out;
    }
};

}  // namespace

TEST(SceneStartFocus, ALevelEnteredWithTheWindowInFocusHearsItBeforeItsFirstFrame) {
    Game g;
    g.w->setFocus(true);
    g.w.input().setCursorLocked(false);  // the menu left the cursor free
    g.w.input().setCursorVisible(true);
    g.toLevel();
    g.w.step();
    EXPECT_EQ(g.lines("LevelProbe"),
              (std::vector<std::string>{"LevelProbe start", "LevelProbe focus gained", "LevelProbe first frame"}));
    EXPECT_TRUE(g.lines("Hidden").empty()) << "inactive objects hear nothing";
    EXPECT_EQ(g.lines("MenuProbe focus").size(), 1u) << "only the focus event itself, not the level's start";
    // The desktop input state locks the cursor for mouse look from the level's first frame.
    EXPECT_TRUE(g.w.input().cursorLocked());
    EXPECT_FALSE(g.w.input().cursorVisible());
    g.w.step(3);
    EXPECT_EQ(g.lines("LevelProbe focus").size(), 1u) << "once, at the start";
}

TEST(SceneStartFocus, WithoutFocusTheFirstFrameLeavesTheCursorAlone) {
    for (bool lostBeforeTheFirstFrame : {false, true}) {
        Game g;
        if (lostBeforeTheFirstFrame) g.w->setFocus(true);
        g.w.input().setCursorLocked(false);
        g.w.input().setCursorVisible(true);
        g.w->scenes().load("Level");
        g.w.step();
        if (lostBeforeTheFirstFrame) g.w->setFocus(false);
        const size_t focusLines = g.lines("LevelProbe focus").size();
        g.w.step();
        EXPECT_EQ(g.lines("LevelProbe focus").size(), focusLines);
        // Losing focus applies the desktop cursor as ever; without it the cursor is untouched.
        EXPECT_EQ(g.w.input().cursorLocked(), lostBeforeTheFirstFrame);
    }
}
