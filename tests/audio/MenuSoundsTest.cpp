#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/LockedKnock.h"
#include "tests/support/TestWorld.h"

using lw::test::TestWorld;

namespace {

int played(const lw::RecordingAudioBackend& rec, const std::string& clip) {
    int n = 0;
    for (const auto& r : rec.records()) n += r.clip == clip ? 1 : 0;
    return n;
}

}  // namespace

// The level select as shipped on a first launch: its music loops; a press on a locked level
// knocks and does nothing else; a press on the open one clicks and opens it.
TEST(MenuSounds, MusicLoopsALockedLevelKnocksAndAButtonClicks) {
    TestWorld w;
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    w->prefs().setInt("unlockedLevel", 1);
    ASSERT_TRUE(w->loadFirstScene("LevelSelect"));
    w.step(2);
    auto* rec = w->service<lw::AudioService>()->recorder();
    ASSERT_NE(rec, nullptr);
    bool music = false;
    for (const auto& r : rec->records()) music = music || (r.clip == "MenuMusic" && r.loop);
    EXPECT_TRUE(music);

    auto* ui = w->service<lw::UiSystem>();
    auto centre = [&](const char* path) {
        auto rect = ui->screenRect(*w->findByPath(path));
        EXPECT_TRUE(rect.has_value()) << path;
        return rect ? rect->center() : lw::Vec2{};
    };
    ui->clickAt(centre("Canvas/LevelSelect/Levels/Level3"));
    w.step();
    EXPECT_EQ(played(*rec, "LockedKnock"), 1);
    EXPECT_EQ(played(*rec, "ButtonClick"), 0) << "a locked button does not click";
    EXPECT_EQ(w->findByPath("Canvas/LevelSelect/Levels/Level3")->getComponent<lw::LockedKnock>()->knocks(), 1);

    ui->clickAt(centre("Canvas/LevelSelect/Levels/Level1"));
    EXPECT_EQ(played(*rec, "ButtonClick"), 1);
    EXPECT_EQ(played(*rec, "LockedKnock"), 1) << "an open level does not knock";
}

// Play on the main menu clicks and opens the level select: the click is the audio service's
// own voice, kept across the load, so it sounds to its end there instead of being cut off
// with the menu's sources; once it has ended its object goes.
TEST(MenuSounds, AClickThatLoadsTheNextScenePlaysToItsEnd) {
    TestWorld w;
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    ASSERT_TRUE(w->loadFirstScene("MainMenu"));
    w.step(2);
    auto* rec = w->service<lw::AudioService>()->recorder();
    ASSERT_NE(rec, nullptr);
    rec->clearRecords();
    auto* ui = w->service<lw::UiSystem>();
    auto rect = ui->screenRect(*w->findByPath("Canvas/MainMenu/Play"));
    ASSERT_TRUE(rect.has_value());
    ui->clickAt(rect->center());
    w.step();
    const lw::PlayRecord* click = nullptr;
    for (const auto& r : rec->records())
        if (r.clip == "ButtonClick") click = &r;
    ASSERT_NE(click, nullptr);
    const lw::AudioBackend::VoiceId voice = click->voice;
    const double length = w->content().asset<lw::AudioClip>("ButtonClick")->length();
    ASSERT_GT(length, 0.05);

    w.step(2);
    ASSERT_NE(w->findByPath("Canvas/LevelSelect"), nullptr) << "the level select is open";
    EXPECT_EQ(w->findByPath("Canvas/MainMenu"), nullptr);
    EXPECT_TRUE(rec->playing(voice)) << "the click outlives the menu it was pressed on";
    ASSERT_NE(click->source.get(), nullptr);
    EXPECT_TRUE(click->source->persistent());

    w.stepSeconds(length + 0.1);
    EXPECT_FALSE(rec->playing(voice));
    EXPECT_EQ(w->findByPath("OneShotAudio"), nullptr) << "the click's object goes when it has ended";
    EXPECT_EQ(played(*rec, "ButtonClick"), 1);
}
