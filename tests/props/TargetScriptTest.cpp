#include <gtest/gtest.h>

#include <cmath>

#include "game/props/TargetScript.h"
#include "tests/props/PropsWorld.h"

using json = nlohmann::json;
using lw::TargetScript;
using lw::test::PropsWorld;

namespace {
// How far the target leans back from upright, in degrees.
float lean(const TargetScript& t) {
    const lw::Vec3 up = t.transform().rotation() * lw::Vec3::up();
    return std::acos(std::clamp(up.y, -1.f, 1.f)) * lw::Quat::kRadToDeg;
}
}  // namespace

TEST(TargetScript, FallsBackWhenHitAndStandsUpAFewSecondsLater) {
    PropsWorld p(
        json::parse(R"([{"name": "T", "tag": "Target", "position": [0, 0, 8], "components": [
        {"type": "TargetScript", "fallTime": 0.2, "downTime": 3, "riseTime": 0.6}]}])"));
    TargetScript& t = *p.at("T")->getComponent<TargetScript>();
    p.w.stepSeconds(1.0);
    EXPECT_NEAR(lean(t), 0.f, 0.01f) << "upright until hit";
    t.isHit = true;
    p.w.stepSeconds(0.1);
    EXPECT_GT(lean(t), 20.f);
    EXPECT_LT(lean(t), 70.f) << "on its way down";
    p.w.stepSeconds(0.2);
    EXPECT_NEAR(lean(t), 85.f, 0.1f);
    // It leans back, away from its front (+z): its top moves to -z.
    EXPECT_LT((t.transform().rotation() * lw::Vec3::up()).z, -0.9f);
    t.isHit = true;  // a second hit while down changes nothing
    p.w.stepSeconds(2.6);
    EXPECT_EQ(t.stance(), TargetScript::Stance::Down);
    EXPECT_TRUE(t.isHit);
    p.w.stepSeconds(0.5);
    EXPECT_EQ(t.stance(), TargetScript::Stance::Rising);
    p.w.stepSeconds(0.5);
    EXPECT_EQ(t.stance(), TargetScript::Stance::Standing);
    EXPECT_FALSE(t.isHit);
    EXPECT_NEAR(lean(t), 0.f, 0.01f);
}
