// A script's clicks under the pause card keep to a player's rule: the card's buttons answer,
// what it covers does not.
#include <gtest/gtest.h>

#include <string>

#include "app/InputScript.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenu.h"
#include "tests/support/TestWorld.h"

TEST(ScriptClickUnderCard, ReachesTheHudInPlayButNotUnderThePauseCardWhoseOwnButtonsAnswer) {
    lw::test::TestWorld w;
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    ASSERT_TRUE(w->loadFirstScene("MainMenu"));
    w.step();
    w->prefs().setInt("unlockedLevel", 1);
    lw::GameManager::I->LoadLevel(1);
    w.step(2);
    lw::PauseMenu* menu = lw::PauseMenu::of(w.world());
    ASSERT_NE(menu, nullptr);
    lw::SceneObject* reward = w->findByPath("LevelCanvas/HUD/RewardAmmoButton");
    ASSERT_NE(reward, nullptr);
    int clicks = 0;
    reward->getComponent<lw::Button>()->addListener([&] { ++clicks; });

    // Frames from here: a click in play, Escape, a click under the card, the card's Resume
    // pressed by a scripted finger, a click in play again.
    const int64_t f = w->time().frameCount();
    auto at = [&](int64_t d) { return std::to_string(f + d); };
    w.step();  // the menu lays out its card from the screen it is on
    menu->pause();
    ASSERT_TRUE(menu->paused());
    ASSERT_EQ(menu->items().at(0), "Resume");
    const lw::Rect resume = menu->itemRect(0);
    menu->resume();
    const std::string rx = std::to_string(resume.center().x), ry = std::to_string(resume.center().y);
    auto script = lw::InputScript::parse(at(3) + " click LevelCanvas/HUD/RewardAmmoButton\n" +  //
                                             at(5) + " key Escape down\n" + at(6) + " key Escape up\n" +
                                             at(9) + " click LevelCanvas/HUD/RewardAmmoButton\n" +
                                             at(12) + " touch 4 down " + rx + " " + ry + "\n" +  //
                                             at(13) + " touch 4 up " + rx + " " + ry + "\n" +
                                             at(16) + " click LevelCanvas/HUD/RewardAmmoButton\n",
                                         "clicks.txt");
    w->addFrameStartHook([&] { script.apply(w.world()); });
    while (w->time().frameCount() < f + 4) w.step();
    EXPECT_EQ(clicks, 1) << "in play a scripted click presses the HUD's button";
    while (w->time().frameCount() < f + 10) w.step();
    ASSERT_TRUE(menu->paused());
    EXPECT_EQ(clicks, 1) << "under the card the HUD's button is covered";
    EXPECT_TRUE(w.log().contains("[Input] click on LevelCanvas/HUD/RewardAmmoButton ignored (a card is over it)"));
    while (w->time().frameCount() < f + 15) w.step();
    EXPECT_FALSE(menu->paused()) << "the card's own button answers a scripted finger";
    while (w->time().frameCount() < f + 18) w.step();
    EXPECT_EQ(clicks, 2) << "and in play again the click goes through";
}
