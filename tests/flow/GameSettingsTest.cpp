// The player's settings: their own file beside the preferences, and each taking effect.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/World.h"
#include "engine/input/Haptics.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/PauseMenu.h"
#include "game/player/Player.h"
#include "game/player/PlayerPulse.h"
#include "kits/FirstPersonController.h"
#include "tests/support/TestWorld.h"

using lw::GameSettings;
using lw::test::readFile;
using lw::test::TempDir;
using lw::test::TestWorld;
using lw::test::writeFile;

namespace {

// The real game content in a test world, standing at the main menu. The settings pointer is
// borrowed from the world and lives no longer than w. With no preferences path nothing reaches the
// disk, and mobile brings up the touch controls that the layout tests measure.
struct Game {
    TestWorld w;
    GameSettings* settings = nullptr;
    explicit Game(const std::string& prefs = "", bool mobile = false) : w(prefs, 1, mobile) {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(w->loadFirstScene("MainMenu"));
        w.step();
        settings = GameSettings::of(w.world());
    }
    // A key pressed for a frame and let go.
    void key(lw::KeyCode k) {
        // Press and release get a frame each, so that a second call with the same key counts as a
        // new press and not as a key still held.
        w.input().feedKey(k, true);
        w.step();
        w.input().feedKey(k, false);
        w.step();
    }
    // Sets the stored progress to n outright, so a smaller n lowers it. The first step makes the
    // scene switch and the second gives the new level a frame to run.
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
        // An out-of-range value is accepted and clamped, so set() still returns true; false is for
        // a name it does not know.
        EXPECT_TRUE(g.settings->set("controlSize", 999));
        EXPECT_FALSE(g.settings->set("noSuchSetting", 1));
        EXPECT_EQ(g.settings->get("controlSize"), 150) << "kept within its range";
        // The file holds just the settings that were set, with the clamped 150 and not 999. Those
        // left at their standard value are absent, and nobody asked for a save: set() writes by
        // itself.
        EXPECT_EQ(nlohmann::json::parse(readFile(file)),
                  nlohmann::json({{"controlSize", 150}, {"invertLook", 1}, {"masterVolume", 40}}));
        // Nothing half-written is left beside it.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_TRUE(e.path().filename() == "player-settings.json" || e.path().filename() == "prefs.json") << e.path();
        // Resetting the progress leaves them alone.
        g.w->prefs().setInt("unlockedLevel", 3);
        // Saved first, so that the file really holds level 3 before the reset brings it down to 1.
        g.w->prefs().save();
        lw::GameManager::I->ResetProgress();
        // Comparing the whole file also shows that no setting has found its way into the
        // preferences.
        EXPECT_EQ(nlohmann::json::parse(readFile(prefs)), nlohmann::json({{"unlockedLevel", 1}}));
    }
    // The first game has ended with its block, so these values can only come from the file.
    Game again(prefs);
    EXPECT_EQ(again.settings->get("masterVolume"), 40);
    EXPECT_EQ(again.settings->get("invertLook"), 1);
    // The shown text depends on the kind of setting: a switch reads On, a volume gets a percent
    // sign.
    EXPECT_EQ(again.settings->shown("invertLook"), "On");
    EXPECT_EQ(again.settings->shown("masterVolume"), "40%");
}

TEST(GameSettings, ADamagedFileIsKeptAsideAndReadAsTheDefaultsWithAWarning) {
    TempDir dir;
    // JSON cut off after a comma, as an interrupted write would leave it. It has to be in place
    // before the game starts and reads it.
    writeFile(dir.file("player-settings.json"), "{\"masterVolume\": 40,");
    writeFile(dir.file("prefs.json"), "{\"unlockedLevel\": 3}");
    Game g(dir.file("prefs.json"));
    EXPECT_EQ(g.settings->get("masterVolume"), 100);
    // The damaged text is kept byte for byte under the added suffix, so the next save cannot
    // destroy what might still be recovered by hand.
    EXPECT_EQ(readFile(dir.file("player-settings.json.corrupt")), "{\"masterVolume\": 40,");
    bool warned = false;
    for (const std::string& m : g.w.log().messages())
        if (m.find("player-settings.json is damaged") != std::string::npos) warned = true;
    EXPECT_TRUE(warned);
    EXPECT_EQ(g.w->prefs().getInt("unlockedLevel"), 3) << "the progress is not touched";
    g.settings->set("masterVolume", 70);
    // The new file starts from nothing: it holds the one value set since, and the readable part of
    // the damaged text is not merged in.
    EXPECT_EQ(nlohmann::json::parse(readFile(dir.file("player-settings.json"))), nlohmann::json({{"masterVolume", 70}}));
}

// Master on the backend's gain; music and effects each on their own voices, heard at once by
// the voices already sounding.
TEST(GameSettings, TheVolumesSetTheBackendsGainAndTheMusicAndEffectsChannelsAtOnce) {
    Game g;  // the main menu, its music looping at 0.6
    auto* rec = g.w->service<lw::AudioService>()->recorder();
    ASSERT_TRUE(rec);
    // Gives the voice of the latest record for a clip, or 0 if the clip was never played, which is
    // why the callers check for 0 before they ask for its mix.
    auto voiceOf = [&](const char* clip) {
        lw::AudioBackend::VoiceId id = 0;
        for (const auto& r : rec->records())
            if (r.clip == clip) id = r.voice;
        return id;
    };
    const auto music = voiceOf("MenuMusic");
    ASSERT_NE(music, 0u);
    EXPECT_FLOAT_EQ(rec->masterGain(), 1.f);
    EXPECT_FLOAT_EQ(rec->mixOf(music)->gain, 0.6f);
    g.settings->set("masterVolume", 50);
    // The master gain is checked without a step, as it changes inside set(). The channel volumes
    // are looked at after a step, when the sounding voices have been mixed again.
    EXPECT_FLOAT_EQ(rec->masterGain(), 0.5f);
    g.settings->set("musicVolume", 40);
    g.settings->set("effectsVolume", 30);
    g.w.step();
    // The clip's own 0.6 times the channel's 0.4 gives 0.24. The master's 0.5 must not be
    // multiplied in here, or it would count twice in what is heard.
    EXPECT_FLOAT_EQ(rec->mixOf(music)->gain, 0.6f * 0.4f) << "the music already playing is quieter";
    EXPECT_FLOAT_EQ(rec->masterGain(), 0.5f) << "master stays apart";
    // A button's click is an effect.
    auto* ui = g.w->service<lw::UiSystem>();
    // Clicked through the screen like a real press, so the sound takes the game's own path to the
    // effects channel.
    ASSERT_TRUE(ui->clickAt(ui->screenRect(*g.w->findByPath("Canvas/MainMenu/Settings"))->center()));
    const auto click = voiceOf("ButtonClick");
    ASSERT_NE(click, 0u);
    ASSERT_TRUE(rec->mixOf(click));
    // The click's own 0.8 times the effects volume of 0.3; the music volume of 0.4 plays no part.
    EXPECT_FLOAT_EQ(rec->mixOf(click)->gain, 0.8f * 0.3f);
    g.settings->set("musicVolume", 0);
    g.w.step();
    // A volume of zero silences the music but does not end its voice: its mix can still be read,
    // and turning the volume up can bring it back.
    EXPECT_FLOAT_EQ(rec->mixOf(music)->gain, 0.f);
    g.settings->set("masterVolume", 0);
    EXPECT_FLOAT_EQ(rec->masterGain(), 0.f);
}

TEST(GameSettings, TheMouseSensitivityScalesTheTurnPerPixelAndInvertTurnsThePitchOver) {
    Game g;
    g.openLevel(1);
    auto* fp = g.w->findFirst<lw::FirstPersonController>();
    ASSERT_TRUE(fp);
    // Feeds one mouse motion and returns how far yaw and pitch moved. Only differences are
    // returned, because the view keeps the turn of earlier calls.
    auto turn = [&](lw::Vec2 pixels) {
        const float yaw0 = fp->object().transform().localEulerAngles().y, pitch0 = fp->pitch();
        g.w.input().feedMouseMotion(pixels);
        g.w.step();
        g.w.step();
        float yaw = fp->object().transform().localEulerAngles().y - yaw0;
        // Brings the difference back across the full circle: from 359 to 1 degrees it is -358, and
        // adding 360 gives the true turn of 2.
        if (yaw > 180.f) yaw -= 360.f;
        if (yaw < -180.f) yaw += 360.f;
        return lw::Vec2{yaw, fp->pitch() - pitch0};
    };
    const lw::Vec2 base = turn({10.f, 4.f});
    // Without a real turn here the comparisons below would hold trivially, since twice zero is
    // zero.
    ASSERT_GT(std::fabs(base.x), 0.01f) << "the mouse turns the view";
    ASSERT_GT(std::fabs(base.y), 0.01f);
    g.settings->set("mouseSensitivity", 200);
    const lw::Vec2 doubled = turn({10.f, 4.f});
    EXPECT_NEAR(doubled.x, 2.f * base.x, 1e-3f);
    EXPECT_NEAR(doubled.y, 2.f * base.y, 1e-3f);
    g.settings->set("invertLook", 1);
    const lw::Vec2 inverted = turn({10.f, 4.f});
    // The sensitivity is still 200, so the inverted turn is measured against the doubled one. Yaw
    // must keep its sign; only pitch flips.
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
    // Read straight after set() with no step between, so the new size has to be in the layout at
    // once.
    const auto after = ui->screenRect(*fire);
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->width(), before->width() * 1.5f, 0.5f);
    EXPECT_NEAR(after->height(), before->height() * 1.5f, 0.5f);
    g.settings->set("controlSize", 50);
    // Half of the first size and not half of the enlarged one: the scale is applied to the
    // original layout, so changes do not pile up.
    EXPECT_NEAR(ui->screenRect(*fire)->width(), before->width() * 0.5f, 0.5f);
}

// The left-handed layout mirrors the thumbs' controls (the stick under the right thumb, the
// fire button under the left) and leaves the weapon buttons over their panel; the opacity
// fades every part of the controls; size, side and opacity go together and come back exactly.
TEST(GameSettings, LeftHandedMirrorsTheThumbControlsAndTheOpacityFadesThem) {
    Game g("", true);
    g.openLevel(1);
    auto* ui = g.w->service<lw::UiSystem>();
    const float width = lw::Screen::size(g.w.world()).x;
    // The order is used by index below: 0 to 3 are mirrored as whole rectangles, 4 must stay where
    // it is, and 5, a child of the stick, is checked for the side it is on.
    const char* paths[] = {"FireButton", "MoveStick", "LookZone", "JumpButton", "ActiveWeaponButton", "MoveStick/Ring"};
    std::vector<lw::Rect> before;
    for (const char* p : paths) {
        lw::SceneObject* o = g.w->findByPath(std::string("LevelCanvas/HUD/MobileUI/") + p);
        ASSERT_TRUE(o) << p;
        before.push_back(ui->screenRect(*o).value_or(lw::Rect{}));
    }
    // Looks the object up and measures it anew on each call, so it gives the present place, to be
    // held against the one stored in before.
    auto now = [&](size_t i) { return ui->screenRect(*g.w->findByPath(std::string("LevelCanvas/HUD/MobileUI/") + paths[i])).value_or(lw::Rect{}); };
    const float healthAlpha = g.w->findByPath("LevelCanvas/HealthLabel")->getComponent<lw::Image>()->color.a;
    // Checks the starting sides, without which the mirrored positions below would prove nothing. A
    // control without a rectangle was stored as an empty one.
    ASSERT_LT(before[5].max.x, width * 0.5f) << "the stick starts on the left";
    ASSERT_GT(before[0].min.x, width * 0.5f) << "the fire button on the right";
    g.settings->set("leftHanded", 1);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(paths[i]);
        // Mirroring swaps the edges: on a screen 1280 wide, a control from 100 to 300 moves to 980
        // to 1180. Its width and height on the screen stay the same.
        EXPECT_NEAR(now(i).min.x, width - before[i].max.x, 0.5f);
        EXPECT_NEAR(now(i).max.x, width - before[i].min.x, 0.5f);
        EXPECT_NEAR(now(i).min.y, before[i].min.y, 0.5f);
    }
    EXPECT_GT(now(5).min.x, width * 0.5f) << "the stick's ring under the right thumb";
    // The stick still brings its ring to the thumb and steers from there.
    {
        // A point 150 pixels in from the right and lower edges of the mirrored stick area, away
        // from the ring's resting place so that the ring has to move.
        const lw::Vec2 thumb{now(1).max.x - 150.f, now(1).min.y + 150.f};
        g.w.input().feedTouch(5, lw::TouchPhase::Began, thumb);
        g.w.step();
        EXPECT_NEAR(now(5).center().x, thumb.x, 1.f);
        EXPECT_NEAR(now(5).center().y, thumb.y, 1.f);
        g.w.input().feedTouch(5, lw::TouchPhase::Ended, thumb);
        g.w.step();
        // Rest means the mirrored place: a resting position remembered from before the switch
        // would send the ring back to the left.
        EXPECT_GT(now(5).min.x, width * 0.5f) << "back at rest on the right";
    }
    EXPECT_LT(now(0).max.x, width * 0.5f) << "the fire button under the left";
    EXPECT_NEAR(now(4).min.x, before[4].min.x, 0.5f) << "the weapon button stays over its panel";
    // The health label under the stick changes sides with it, keeping its look.
    lw::SceneObject* health = g.w->findByPath("LevelCanvas/HealthLabel");
    ASSERT_TRUE(health);
    const lw::Rect healthNow = ui->screenRect(*health).value_or(lw::Rect{});
    EXPECT_GT(healthNow.min.x, width * 0.5f);
    // The label moves with the stick but is no control, so its alpha must not change with the
    // side.
    EXPECT_FLOAT_EQ(health->getComponent<lw::Image>()->color.a, healthAlpha);
    g.settings->set("controlSize", 150);
    EXPECT_NEAR(now(0).width(), before[0].width() * 1.5f, 0.5f);
    // Size and side combine: the button grows about its mirrored centre, so the centre stays at
    // the screen width minus the old one.
    EXPECT_NEAR(now(0).center().x, width - before[0].center().x, 0.5f) << "grown where the mirrored one stands";

    lw::SceneObject* fire = g.w->findByPath("LevelCanvas/HUD/MobileUI/FireButton");
    auto* image = fire->getComponent<lw::Image>();
    auto* icon = fire->find("Icon")->getComponent<lw::Image>();
    auto* label = fire->find("Label")->getComponent<lw::Text>();
    // Each part has its own alpha, and the opacity multiplies it, so a part that was already half
    // clear becomes a quarter and the parts keep their balance.
    const float imageAlpha = image->color.a, iconAlpha = icon->color.a, labelAlpha = label->color.a;
    g.settings->set("controlOpacity", 50);
    EXPECT_FLOAT_EQ(image->color.a, imageAlpha * 0.5f);
    EXPECT_FLOAT_EQ(g.w->findByPath("LevelCanvas/HealthLabel")->getComponent<lw::Image>()->color.a, healthAlpha)
        << "the HUD is not a control";
    EXPECT_FLOAT_EQ(icon->color.a, iconAlpha * 0.5f);
    EXPECT_FLOAT_EQ(label->color.a, labelAlpha * 0.5f);
    g.settings->set("controlOpacity", 100);
    g.settings->set("controlSize", 100);
    g.settings->set("leftHanded", 0);
    // Back to the stored alpha itself: the fade is worked out from the original value, and
    // repeated changes must not wear it down.
    EXPECT_FLOAT_EQ(image->color.a, imageAlpha);
    // Now all six are compared, and to 0.01 instead of 0.5 pixels, so that no small drift is left
    // after scaling and mirroring there and back.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(now(i).min.x, before[i].min.x, 0.01f) << paths[i];
        EXPECT_NEAR(now(i).max.y, before[i].max.y, 0.01f) << paths[i];
    }
}

// The frame counter, the shadows and the 3D view's resolution: on the frame counter and on
// the render scene the renderer reads (tests/render/WindowTest draws with them).
TEST(GameSettings, TheFrameCounterAndTheGraphicsQualityTakeEffectAtOnceAndOnTheNextLevel) {
    Game g;
    g.openLevel(1);
    lw::SceneObject* label = g.w->findByPath("FrameCounter/Label");
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->activeSelf()) << "off unless asked for";
    g.settings->set("frameCounter", 1);
    EXPECT_TRUE(label->activeSelf());
    // The label turns active at once, but its text is only looked at after some frames have run
    // for it to count.
    g.w.step(3);
    EXPECT_NE(label->getComponent<lw::Text>()->text.find("fps"), std::string::npos);
    // Fetched once and used again after the level change below, so the quality belongs to the
    // world and not to a level.
    auto* scene = lw::RenderScene::of(g.w.world());
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->quality().shadows);
    EXPECT_FLOAT_EQ(scene->quality().resolutionScale, 1.f);
    g.settings->set("shadows", 0);
    g.settings->set("resolutionScale", 50);
    EXPECT_FALSE(scene->quality().shadows);
    // The setting is a percentage and the renderer's scale a factor, so 50 becomes 0.5.
    EXPECT_FLOAT_EQ(scene->quality().resolutionScale, 0.5f);
    g.openLevel(2);
    // The label is part of the level's scene, so the pointer from level 1 is of no use after the
    // switch and the new one has to be found.
    lw::SceneObject* next = g.w->findByPath("FrameCounter/Label");
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->activeSelf()) << "the next level starts with it shown";
    EXPECT_FALSE(scene->quality().shadows);
    g.settings->set("frameCounter", 0);
    EXPECT_FALSE(next->activeSelf());
}

namespace {
// Stands in for a vibrating device and keeps the strength and seconds of the pulses in the order
// they came.
struct Shakes : lw::Haptics {
    std::vector<std::pair<float, float>> pulses;
    void pulse(float strength, float seconds) override { pulses.emplace_back(strength, seconds); }
};
}  // namespace

// A hit on the player and the death pulse the haptics; vibration off, nothing does.
TEST(GameSettings, AHitAndADeathPulseTheHapticsUnlessVibrationIsOff) {
    // Declared before the game so that it is destroyed after it: the input holds a bare pointer to
    // this object.
    Shakes shakes;
    Game g;
    g.w.input().setHaptics(&shakes);
    g.openLevel(1);
    auto* player = g.w->findFirst<lw::Player>();
    ASSERT_TRUE(player);
    // Some idle frames, so that a pulse caused by the level start alone would be noticed.
    g.w.step(5);
    EXPECT_TRUE(shakes.pulses.empty()) << "nothing before a hit";
    player->TakeDamage(10);
    // The pulse is looked for after a step, not straight after the damage.
    g.w.step();
    ASSERT_EQ(shakes.pulses.size(), 1u);
    EXPECT_FLOAT_EQ(shakes.pulses[0].first, lw::PlayerPulse::kHitStrength);
    EXPECT_FLOAT_EQ(shakes.pulses[0].second, lw::PlayerPulse::kHitSeconds);
    g.w.step(3);
    EXPECT_EQ(shakes.pulses.size(), 1u) << "one pulse a hit";
    g.settings->set("vibration", 0);
    player->TakeDamage(10);
    g.w.step();
    EXPECT_EQ(shakes.pulses.size(), 1u) << "off in the settings";
    // Switching vibration on again must not make up for the hit that was muted; the count of two
    // below would catch it.
    g.settings->set("vibration", 1);
    // Enough to kill in one blow, so hit and death fall into the same frame and the stronger
    // reason has to win.
    player->TakeDamage(1000);
    g.w.step();
    ASSERT_EQ(shakes.pulses.size(), 2u) << "the death is one pulse, not a hit and a death";
    EXPECT_FLOAT_EQ(shakes.pulses[1].first, lw::PlayerPulse::kDeathStrength);
    EXPECT_FLOAT_EQ(shakes.pulses[1].second, lw::PlayerPulse::kDeathSeconds);
    g.w.input().setHaptics(nullptr);
    player->TakeDamage(10);
    g.w.step();  // without a device: nothing, quietly
    EXPECT_EQ(shakes.pulses.size(), 2u);
}

// Two pages, each within a 720 pixel high screen and a 4:3 one; the keys reach every row of
// both, and a switch row is stepped on the second page.
TEST(GameSettings, TheSettingsCardHasTwoPagesThatFitAndTheKeysReachEveryRow) {
    Game g;
    lw::PauseMenu* menu = lw::PauseMenu::of(g.w.world());
    auto key = [&](lw::KeyCode k) { g.key(k); };
    menu->openSettings();
    g.w.step();
    // Gathers the labels the focus has stood on over both pages, to be held against the full list
    // of settings at the end.
    std::set<std::string> seen;
    // A round ends by pressing the page turn, so the second starts on page 1 and after it the card
    // is on page 0 again.
    for (int page = 0; page < 2; ++page) {
        ASSERT_EQ(menu->settingsPage(), page);
        const auto rows = menu->items();
        ASSERT_EQ(rows.size(), 9u) << "seven settings, the page turn and Back";
        for (const auto& shape : std::vector<lw::Vec2>{{1280.f, 720.f}, {960.f, 720.f}, {1920.f, 1080.f}}) {
            g.w->service<lw::Screen>()->setSize(static_cast<int>(shape.x), static_cast<int>(shape.y));
            // The card is measured by the shorter side of the screen: at 1280 by 720 the title
            // needs 0.17 of 720, about 122 pixels, above the first row.
            const float u = std::min(shape.x, shape.y);
            EXPECT_LE(menu->itemRect(0).max.y + u * 0.17f, shape.y) << "the title inside, at " << shape.x;
            // Clear of the menus' banner at the bottom (72 of 720 pixels).
            EXPECT_GE(menu->itemRect(8).min.y, u * 0.1f) << "the last row above the banner, at " << shape.x;
            EXPECT_EQ(menu->itemRect(7).min.y, menu->itemRect(8).min.y) << "the page turn and Back side by side";
            EXPECT_GE(menu->itemRect(0).min.x, 0.f);
            EXPECT_LE(menu->itemRect(0).max.x, shape.x);
        }
        // Back to one fixed size before the keys are tried, so that the walk does not depend on
        // the last shape measured.
        g.w->service<lw::Screen>()->setSize(1280, 720);
        // The page turn and Back share the last row: right and left go between them there;
        // down from the last setting comes to the page turn, and from there round to the top.
        while (rows[static_cast<size_t>(menu->focus())] != rows[0]) key(lw::KeyCode::DownArrow);
        // Eight presses for nine rows: down goes through rows 0 to 7 and then round to 0, passing
        // over Back in row 8, which is reached sideways.
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            seen.insert(rows[static_cast<size_t>(menu->focus())]);
            key(lw::KeyCode::DownArrow);
        }
        EXPECT_EQ(menu->focus(), 0) << "round to the top";
        // Up from the top goes to the page turn, the same neighbour as on the way down, and not to
        // Back.
        key(lw::KeyCode::UpArrow);
        EXPECT_EQ(rows[static_cast<size_t>(menu->focus())], page == 0 ? "More settings" : "Previous settings");
        key(lw::KeyCode::RightArrow);
        EXPECT_EQ(rows[static_cast<size_t>(menu->focus())], "Back");
        seen.insert("Back");
        key(lw::KeyCode::UpArrow);
        EXPECT_EQ(menu->focus(), 6) << "up from Back is the last setting";
        // Back was left upwards to row 6, and down from there leads to the page turn again, where
        // Enter changes the page.
        key(lw::KeyCode::DownArrow);
        key(lw::KeyCode::Return);  // the page turn
    }
    EXPECT_EQ(menu->settingsPage(), 0) << "round to the first page";
    // Goes through the game's own list of settings, so one added there without a row the keys can
    // reach fails here by its label.
    for (const GameSettings::Entry& e : GameSettings::entries()) EXPECT_TRUE(seen.count(e.label)) << e.label;
    EXPECT_TRUE(seen.count("Previous settings") && seen.count("More settings"));
    // The focus is still on the page turn after the page has changed, so Enter alone turns it once
    // more.
    key(lw::KeyCode::Return);  // to the second page again
    while (menu->items()[static_cast<size_t>(menu->focus())] != "Left-handed controls") key(lw::KeyCode::DownArrow);
    // On a switch the arrow steps from 0 to 1, just as it steps a volume by its own amount.
    key(lw::KeyCode::RightArrow);
    EXPECT_EQ(g.settings->get("leftHanded"), 1);
    EXPECT_EQ(g.settings->shown("leftHanded"), "On");
}

TEST(GameSettings, TheSettingsCardStepsThemWithTheKeysAndIsOpenedFromThePauseCardAndTheMainMenu) {
    Game g;
    lw::PauseMenu* menu = lw::PauseMenu::of(g.w.world());
    auto key = [&](lw::KeyCode k) { g.key(k); };
    // From the main menu's button: its Back closes the card.
    auto* ui = g.w->service<lw::UiSystem>();
    lw::SceneObject* button = g.w->findByPath("Canvas/MainMenu/Settings");
    ASSERT_TRUE(button && ui);
    // The place is taken from the layout, so the click lands on the button wherever the menu puts
    // it.
    const auto at = ui->screenRect(*button);
    ASSERT_TRUE(at);
    ASSERT_TRUE(ui->clickAt(at->center()));
    g.w.step();
    ASSERT_EQ(menu->card(), lw::PauseMenu::Card::Settings);
    // The main menu has no running game to halt, so the card opens there without pausing.
    EXPECT_FALSE(menu->paused());
    EXPECT_EQ(menu->items()[0], "Master volume");
    key(lw::KeyCode::LeftArrow);
    // One press is a step of 10. The next two presses to the right give 100 and then 100 again, as
    // the value stops at its range.
    EXPECT_EQ(g.settings->get("masterVolume"), 90);
    key(lw::KeyCode::RightArrow);
    key(lw::KeyCode::RightArrow);
    EXPECT_EQ(g.settings->get("masterVolume"), 100) << "no further than the top";
    // Escape goes back to where the card was opened from. Here that is the main menu, so no card
    // is left; in a level it is the pause card.
    key(lw::KeyCode::Escape);
    EXPECT_EQ(menu->card(), lw::PauseMenu::Card::None);

    // From the pause card: Settings, a switch flipped with Enter, Back to the pause card.
    g.openLevel(1);
    key(lw::KeyCode::Escape);
    // The pause card opens with the focus one row above Settings, so a single press down is
    // enough.
    key(lw::KeyCode::DownArrow);
    key(lw::KeyCode::Return);
    ASSERT_EQ(menu->card(), lw::PauseMenu::Card::Settings);
    EXPECT_TRUE(menu->paused()) << "the game stays paused under the settings";
    while (menu->items()[static_cast<size_t>(menu->focus())] != "Invert look") key(lw::KeyCode::DownArrow);
    key(lw::KeyCode::Return);
    EXPECT_EQ(g.settings->get("invertLook"), 1);
    key(lw::KeyCode::Escape);
    EXPECT_EQ(menu->card(), lw::PauseMenu::Card::Pause);
    // The second Escape closes the pause card itself, and only that lets the game run on.
    key(lw::KeyCode::Escape);
    EXPECT_FALSE(menu->paused());
}
