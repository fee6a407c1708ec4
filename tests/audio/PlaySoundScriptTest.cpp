/*
 * Checks the animation behaviour that plays a sound when its state is entered. A small graph goes
 * from Idle to Hit on a trigger and falls back by itself; the recording backend shows what was
 * played, where and how often.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimationService.h"
#include "tests/audio/AudioTestSupport.h"

using json = nlohmann::json;

TEST(PlaySoundScript, EnteringTheStatePlaysItsClipOnceAtTheCamera) {
    lw::test::AudioWorld a;
    // AudioWorld brings audio only, so the Animator's service is added before the scene is loaded.
    a->addService(std::make_unique<lw::AnimationService>(a.w.world()));
    json graph = json::parse(R"({
      "parameters": {"HIT": "trigger"},
      "defaultState": "Idle",
      "anyState": [{"to": "Hit", "conditions": ["HIT"]}],
      "states": [
        {"name": "Idle", "clip": "idle", "length": 1.0},
        {"name": "Hit", "clip": "hit", "length": 0.2, "loop": false,
         "behaviours": [{"type": "PlaySoundScript", "soundClip": "Short"}],
         "transitions": [{"to": "Idle", "exitTime": 1}]}
      ]})");
    a.load(json::array({{{"name", "Eye"}, {"tag", "MainCamera"}, {"position", {1, 2, 3}}},
                        {{"name", "Target"}, {"position", {9, 0, 9}},
                         {"components", json::array({{{"type", "Animator"}, {"controller", graph}}})}}}));
    auto* anim = a->findActive("Target")->getComponent<lw::Animator>();
    a.w.step(5);
    EXPECT_TRUE(a.rec().records().empty());
    anim->setTrigger("HIT");
    // Five steps are about 0.08 s, still inside the 0.2 s state.
    a.w.step(5);  // entered once; staying in the state plays nothing more
    ASSERT_EQ(a.rec().records().size(), 1u);
    const lw::PlayRecord& r = a.rec().records()[0];
    EXPECT_EQ(r.clip, "Short");
    EXPECT_EQ(r.position, (lw::Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(r.volume, 1.f);
    EXPECT_NE(r.sourcePath, "Target") << "a temporary source, not the animator's object";
    lw::Ref<lw::SceneObject> temp = r.source;
    // Outlasts both the 0.5 s clip, so its source is removed, and the state, so the next trigger
    // enters it anew.
    a.w.stepSeconds(0.6);
    EXPECT_FALSE(temp);
    anim->setTrigger("HIT");
    a.w.step(2);
    EXPECT_EQ(a.rec().records().size(), 2u);
}
