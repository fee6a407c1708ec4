// The player's settings: their own file beside the preferences, and each taking effect.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/PauseMenu.h"
#include "kits/FirstPersonController.h"
#include "tests/support/TestWorld.h"

using lw::GameSettings;
using lw::test::readFile;
using lw::test::TempDir;
using lw::test::TestWorld;
using lw::test::writeFile;

namespace {

struct Game {
    TestWorld w;
    GameSettings* settings = nullptr;
    explicit Game(const std::string& prefs = "", bool mobile = false) : w(prefs, 1, mobile) {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        EXPECT_TRUE(w->loadFirstScene("MainMenu"));
        w.step();
        settings = GameSettings::of(w.world());
    }
    void openLevel(int n) {
        w->prefs().setInt("unlockedLevel", n);
        lw::GameManager::I->LoadLevel(n);
        w.step(2);
    }
};

}  // namespace

TEST(GameSettings, SavedInTheirOwnFileBesideThePreferencesAndReadBack) {
    TempDir dir;
    const std::string prefs = dir.file("prefs.json"), file = dir.file("player-settings.json");
    EXPECT_EQ(GameSettings::pathBeside(prefs), file);
    EXPECT_EQ(GameSettings::pathBeside(""), "") << "a world without a preferences file keeps them in memory";
    {
        Game g(prefs);
        ASSERT_TRUE(g.settings);
        EXPECT_EQ(g.settings->get("masterVolume"), 100) << "the standard value before any is set";
        EXPECT_TRUE(g.settings->set("masterVolume", 40));
        EXPECT_TRUE(g.settings->set("invertLook", 1));
        EXPECT_TRUE(g.settings->set("controlSize", 999));
        EXPECT_FALSE(g.settings->set("noSuchSetting", 1));
        EXPECT_EQ(g.settings->get("controlSize"), 150) << "kept within its range";
        EXPECT_EQ(nlohmann::json::parse(readFile(file)),
                  nlohmann::json({{"controlSize", 150}, {"invertLook", 1}, {"masterVolume", 40}}));
        // Nothing half-written is left beside it.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_TRUE(e.path().filename() == "player-settings.json" || e.path().filename() == "prefs.json") << e.path();
        // Resetting the progress leaves them alone.
        g.w->prefs().setInt("unlockedLevel", 3);
        g.w->prefs().save();
        lw::GameManager::I->ResetProgress();
        EXPECT_EQ(nlohmann::json::parse(readFile(prefs)), nlohmann::json({{"unlockedLevel", 1}}));
    }
    Game again(prefs);
    EXPECT_EQ(again.settings->get("masterVolume"), 40);
    EXPECT_EQ(again.settings->get("invertLook"), 1);
    EXPECT_EQ(again.settings->shown("invertLook"), "On");
    EXPECT_EQ(again.settings->shown("masterVolume"), "40%");
}

TEST(GameSettings, ADamagedFileIsKeptAsideAndReadAsTheDefaultsWithAWarning) {
    TempDir dir;
    writeFile(dir.file("player-settings.json"), "{\"masterVolume\": 40,");
    writeFile(dir.file("prefs.json"), "{\"unlockedLevel\": 3}");
    Game g(dir.file("prefs.json"));
    EXPECT_EQ(g.settings->get("masterVolume"), 100);
    EXPECT_EQ(readFile(dir.file("player-settings.json.corrupt")), "{\"masterVolume\": 40,");
    bool warned = false;
    for (const std::string& m : g.w.log().messages())
        if (m.find("player-settings.json is damaged") != std::string::npos) warned = true;
    EXPECT_TRUE(warned);
    EXPECT_EQ(g.w->prefs().getInt("unlockedLevel"), 3) << "the progress is not touched";
    g.settings->set("masterVolume", 70);
    EXPECT_EQ(nlohmann::json::parse(readFile(dir.file("player-settings.json"))), nlohmann::json({{"masterVolume", 70}}));
}

TEST(GameSettings, TheVolumesSetTheBackendsGainAtOnce) {
    Game g;
    auto* rec = g.w->service<lw::AudioService>()->recorder();
    ASSERT_TRUE(rec);
    EXPECT_FLOAT_EQ(rec->masterGain(), 1.f);
    g.settings->set("masterVolume", 50);
    EXPECT_FLOAT_EQ(rec->masterGain(), 0.5f);
    g.settings->set("effectsVolume", 40);
    EXPECT_FLOAT_EQ(rec->masterGain(), 0.2f);
    g.settings->set("masterVolume", 0);
    EXPECT_FLOAT_EQ(rec->masterGain(), 0.f);
}

TEST(GameSettings, TheMouseSensitivityScalesTheTurnPerPixelAndInvertTurnsThePitchOver) {
    Game g;
    g.openLevel(1);
    auto* fp = g.w->findFirst<lw::FirstPersonController>();
    ASSERT_TRUE(fp);
    auto turn = [&](lw::Vec2 pixels) {
        const float yaw0 = fp->object().transform().localEulerAngles().y, pitch0 = fp->pitch();
        g.w.input().feedMouseMotion(pixels);
        g.w.step();
        g.w.step();
        float yaw = fp->object().transform().localEulerAngles().y - yaw0;
        if (yaw > 180.f) yaw -= 360.f;
        if (yaw < -180.f) yaw += 360.f;
        return lw::Vec2{yaw, fp->pitch() - pitch0};
    };
    const lw::Vec2 base = turn({10.f, 4.f});
    ASSERT_GT(std::fabs(base.x), 0.01f) << "the mouse turns the view";
    ASSERT_GT(std::fabs(base.y), 0.01f);
    g.settings->set("mouseSensitivity", 200);
    const lw::Vec2 doubled = turn({10.f, 4.f});
    EXPECT_NEAR(doubled.x, 2.f * base.x, 1e-3f);
    EXPECT_NEAR(doubled.y, 2.f * base.y, 1e-3f);
    g.settings->set("invertLook", 1);
    const lw::Vec2 inverted = turn({10.f, 4.f});
    EXPECT_NEAR(inverted.x, doubled.x, 1e-3f);
    EXPECT_NEAR(inverted.y, -doubled.y, 1e-3f);
}

TEST(GameSettings, TheControlSizeScalesTheButtonsOnTheScreen) {
    Game g("", true);
    g.openLevel(1);
    auto* ui = g.w->service<lw::UiSystem>();
    lw::SceneObject* fire = g.w->findByPath("LevelCanvas/HUD/MobileUI/FireButton");
    ASSERT_TRUE(fire && ui);
    const auto before = ui->screenRect(*fire);
    ASSERT_TRUE(before);
    g.settings->set("controlSize", 150);
    const auto after = ui->screenRect(*fire);
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->width(), before->width() * 1.5f, 0.5f);
    EXPECT_NEAR(after->height(), before->height() * 1.5f, 0.5f);
    g.settings->set("controlSize", 50);
    EXPECT_NEAR(ui->screenRect(*fire)->width(), before->width() * 0.5f, 0.5f);
}

TEST(GameSettings, TheSettingsCardStepsThemWithTheKeysAndIsOpenedFromThePauseCardAndTheMainMenu) {
    Game g;
    lw::PauseMenu* menu = lw::PauseMenu::of(g.w.world());
    auto key = [&](lw::KeyCode k) {
        g.w.input().feedKey(k, true);
        g.w.step();
        g.w.input().feedKey(k, false);
        g.w.step();
    };
    // From the main menu's button: its Back closes the card.
    auto* ui = g.w->service<lw::UiSystem>();
    lw::SceneObject* button = g.w->findByPath("Canvas/MainMenu/Settings");
    ASSERT_TRUE(button && ui);
    const auto at = ui->screenRect(*button);
    ASSERT_TRUE(at);
    ASSERT_TRUE(ui->clickAt(at->center()));
    g.w.step();
    ASSERT_EQ(menu->card(), lw::PauseMenu::Card::Settings);
    EXPECT_FALSE(menu->paused());
    EXPECT_EQ(menu->items()[0], "Master volume");
    key(lw::KeyCode::LeftArrow);
    EXPECT_EQ(g.settings->get("masterVolume"), 90);
    key(lw::KeyCode::RightArrow);
    key(lw::KeyCode::RightArrow);
    EXPECT_EQ(g.settings->get("masterVolume"), 100) << "no further than the top";
    key(lw::KeyCode::Escape);
    EXPECT_EQ(menu->card(), lw::PauseMenu::Card::None);

    // From the pause card: Settings, a switch flipped with Enter, Back to the pause card.
    g.openLevel(1);
    key(lw::KeyCode::Escape);
    key(lw::KeyCode::DownArrow);
    key(lw::KeyCode::Return);
    ASSERT_EQ(menu->card(), lw::PauseMenu::Card::Settings);
    EXPECT_TRUE(menu->paused()) << "the game stays paused under the settings";
    while (menu->items()[static_cast<size_t>(menu->focus())] != "Invert look") key(lw::KeyCode::DownArrow);
    key(lw::KeyCode::Return);
    EXPECT_EQ(g.settings->get("invertLook"), 1);
    key(lw::KeyCode::Escape);
    EXPECT_EQ(menu->card(), lw::PauseMenu::Card::Pause);
    key(lw::KeyCode::Escape);
    EXPECT_FALSE(menu->paused());
}
