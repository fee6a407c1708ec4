/*
 * Checks the colour that ScreenFader gives its image as time passes, from the image's own start
 * colour to black over fadeDuration seconds. start() builds a small canvas in JSON, loads it and
 * fills in fader and image, so it has to come before either is used. The tests then call StartFade
 * and step the world by fixed frame lengths, which makes the expected colour at each step a matter
 * of arithmetic. Freezing, zero duration, a repeated fade and a missing image are covered too.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/flow/ScreenFader.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::Color;
using lw::Image;
using lw::ScreenFader;
using lw::test::TestWorld;

namespace {

// A canvas with a fader on the root and an inactive full-screen image under it, as the level
// canvas has it.
struct Fade : ::testing::Test {
    TestWorld w;
    ScreenFader* fader = nullptr;
    Image* image = nullptr;
    // Every frame of a test has this length, so the fade's first pass (which counts the
    // frame StartFade is called in) sees the same step as the rest.
    float dt = 0.1f;

    void start(Color startColour, float duration = 7.f) {
        json c = {startColour.r, startColour.g, startColour.b, startColour.a};
        w.addScene("Level", json::array({{{"name", "LevelCanvas"},
                                          {"components", {{{"type", "ScreenFader"},
                                                           {"fadeImage", "LevelCanvas/FadeImage"},
                                                           {"fadeDuration", duration}}}},
                                          {"children", {{{"name", "FadeImage"},
                                                         {"active", false},
                                                         {"components", {{{"type", "Image"}, {"color", c}}}}}}}}}));
        w.compile();
        ASSERT_TRUE(w->loadFirstScene(0));
        // One frame of length dt before the test begins, since the first pass of a fade counts the
        // length of the current frame.
        w.step(1, dt);
        fader = w->findFirst<ScreenFader>();
        ASSERT_NE(fader, nullptr);
        SceneObject* img = w->findByPath("LevelCanvas/FadeImage");
        ASSERT_NE(img, nullptr);
        image = img->getComponent<Image>();
        ASSERT_NE(image, nullptr);
    }
    using SceneObject = lw::SceneObject;
};

}  // namespace

TEST_F(Fade, TransparentBlackReachesHalfwayAndThenExactlyBlack) {
    start(Color::clear());
    fader->StartFade();
    EXPECT_TRUE(image->object().activeSelf()) << "StartFade shows the image";
    EXPECT_EQ(image->color, Color::clear()) << "the first frame shows the start colour";
    // 35 frames of 0.1 s: 3.5 s after the start.
    w.step(35, 0.1f);
    // 3.5 s of 7 s is half the way. The tolerance of 0.02 leaves room for one frame, which is 0.1
    // / 7 = 0.014.
    EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
    EXPECT_EQ(image->color.r, 0.f);
    w.step(34, 0.1f);  // 6.9 s
    EXPECT_LT(image->color.a, 1.f);
    w.step(1, 0.1f);  // 7.0 s
    EXPECT_EQ(image->color, Color::black());
    w.step(10, 0.1f);
    EXPECT_EQ(image->color, Color::black()) << "held at black";
}

TEST_F(Fade, BlackArrivesOnTheFirstFrameAtSevenSecondsAtSixtyFramesPerSecond) {
    // Set before start(), which steps the world by it. 420 frames of 1/60 s make 7 s, and rounding
    // in the summed time must not put black off to frame 421.
    dt = 1.f / 60.f;
    start(Color::clear());
    fader->StartFade();
    w.step(419);
    EXPECT_LT(image->color.a, 1.f);
    w.step(1);  // frame 420: 7 s
    EXPECT_EQ(image->color, Color::black());
}

TEST_F(Fade, WhiteFadesThroughGreyOnEveryChannel) {
    start(Color::white());
    fader->StartFade();
    w.step(35, 0.1f);
    EXPECT_NEAR(image->color.r, 0.5f, 0.02f);
    EXPECT_NEAR(image->color.g, 0.5f, 0.02f);
    EXPECT_NEAR(image->color.b, 0.5f, 0.02f);
    // White and black both have alpha 1, so alpha stays put while the three colours fall.
    EXPECT_EQ(image->color.a, 1.f);
    w.step(35, 0.1f);
    EXPECT_EQ(image->color, Color::black());
}

TEST_F(Fade, StandsStillWhileTimeIsFrozen) {
    start(Color::clear());
    fader->StartFade();
    // StartFade's first pass counts one frame and these steps 20 more, so 2.1 s have been counted
    // when the clock stops.
    w.step(20, 0.1f);
    w->time().setTimeScale(0.f);
    w.step(1, 0.1f);  // shows the time counted up to the freeze
    Color before = image->color;
    EXPECT_NEAR(before.a, 0.3f, 1e-4f);  // 21 steps of 0.1 s over 7 s
    w.step(100, 0.1f);
    EXPECT_EQ(image->color, before);
    w->time().setTimeScale(1.f);
    // 5 s, a little more than the 4.9 s still to go.
    w.step(50, 0.1f);
    EXPECT_EQ(image->color, Color::black());
}

TEST_F(Fade, ZeroDurationTurnsBlackAtOnce) {
    start(Color::clear(), 0.f);
    // No step follows: with no duration the call itself must set the final colour.
    fader->StartFade();
    EXPECT_EQ(image->color, Color::black());
    EXPECT_TRUE(image->object().activeSelf());
}

TEST_F(Fade, ASecondFadeStartsFromBlack) {
    start(Color::clear());
    fader->StartFade();
    w.step(80, 0.1f);
    // The fade takes the image's present colour as its start, so a second one runs from black to
    // black and shows no flash of the first colour.
    fader->StartFade();
    EXPECT_EQ(image->color, Color::black());
    w.step(3, 0.1f);
    EXPECT_EQ(image->color, Color::black());
}

TEST(FadeWithoutImage, DoesNothing) {
    TestWorld w;
    w.addScene("Level", json::parse(R"([{"name": "F", "components": [{"type": "ScreenFader"}]}])"));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene(0));
    w.step();
    auto* fader = w->findFirst<ScreenFader>();
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->fadeDuration, 7.f);
    fader->StartFade();
    w.step(3);
    // A fader without an image is allowed and stays silent, with no warning in the log.
    EXPECT_TRUE(w.log().messages().empty());
}
