/*
 * Checks how an animator turns a state graph and a clip library into part positions, rotations and
 * scales, and how mistakes in that content are reported. The pose tests build a small body in a
 * test world, push the animator's clock forward with evaluate or with whole frames, and read the
 * transforms back. The content tests stop earlier: they compile or load a faulty scene and compare
 * the file, object, field and reason carried by the ContentError. Both groups share the body,
 * graph and clip builders, so a changed number there shifts the expected values in many tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/ContentError.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using nlohmann::json;
using lw::test::TempDir;
using lw::test::TestWorld;

namespace {

// Tolerance for positions, scales and the transition weight. Rotation checks compare an angle in
// degrees and use wider limits of their own.
constexpr float kEps = 1e-4f;

// A failure in here is reported at the helper's own line, so the label is what tells which call
// and which case it came from.
void expectNear(lw::Vec3 a, lw::Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, kEps) << what;
    EXPECT_NEAR(a.y, b.y, kEps) << what;
    EXPECT_NEAR(a.z, b.z, kEps) << what;
}

// A body with an arm out in front (shoulder at y 1) and a second part for tracks that
// move several parts at once.
json body(const json& graph, const json& clips) {
    // These transforms are the bind pose that clips are applied on top of. The Leg's y scale of 2
    // makes a multiplied scale distinguishable from an overwritten one. The clips argument can be
    // an inline library, the name of a library file, or a deliberately wrong value. nlohmann turns
    // a braced list of [string, value] pairs into an object, so lists are spelled with json::array
    // to stay arrays.
    return json::array({{{"name", "Body"},
                         {"components", json::array({{{"type", "Animator"}, {"controller", graph}, {"clips", clips}}})},
                         {"children", json::array({{{"name", "Arm"}, {"position", {0, 1, 0.5}}},
                                                   {{"name", "Leg"}, {"position", {0, 0.4, 0}}, {"scale", {1, 2, 1}}}})}}});
}

// State A is the default and leaves for B once "go" is true, fading over 0.4 s. B has no way back,
// so only a rebind returns to A. Each state names a clip that the library has to define, or the
// content does not compile.
json twoStateGraph(bool loop) {
    return {{"parameters", {{"go", "bool"}}},
            {"states", json::array({{{"name", "A"}, {"clip", "a"}, {"length", 2.0}, {"loop", loop},
                                     {"transitions", json::array({{{"to", "B"}, {"conditions", {"go"}}, {"duration", 0.4}}})}},
                                    {{"name", "B"}, {"clip", "b"}, {"length", 1.0}}})}};
}

// Clip a: the arm rises 4 m over its 2 s; clip b: the arm held 2 m up and turned 90° about
// x at its shoulder.
json twoClips() {
    // Key rows are [time, x, y, z], and position keys are offsets from the bind position: at 0.5 s
    // clip a adds 1 to the arm's resting y of 1. The pivot lies 0.5 behind the arm's rest
    // position, so a rotation also carries the arm around it. A single key at time 0 holds its
    // value for the whole clip.
    return {{"pivots", {{"Arm", {0, 1, 0}}}},
            {"clips",
             {{"a", {{"length", 2.0},
                     {"tracks", json::array({{{"part", "Arm"}, {"channel", "position"},
                                              {"keys", json::array({json::array({0, 0, 0, 0}), json::array({2, 0, 4, 0})})}}})}}},
              {"b", {{"length", 1.0},
                     {"tracks", json::array({{{"part", "Arm"}, {"channel", "position"}, {"keys", json::array({json::array({0, 0, 2, 0})})}},
                                             {{"part", "Arm"}, {"channel", "rotation"}, {"keys", json::array({json::array({0, 90, 0, 0})})}}})}}}}}};
}

// Loads the body as the only scene and keeps pointers to its parts. The pointers refer to objects
// of the world held in w, so they are good only while this struct lives and its scene stays
// loaded.
struct Posed {
    TestWorld w;
    lw::Animator* a = nullptr;
    lw::SceneObject* arm = nullptr;
    lw::SceneObject* leg = nullptr;

    // The scene has to be added and compiled before it can be loaded. The check is an EXPECT
    // because googletest's ASSERT macros cannot be used in a constructor.
    explicit Posed(const json& objects) {
        w.installServices();
        w.addScene("Test", objects);
        w.compile();
        EXPECT_TRUE(w->loadFirstScene(0));
        auto* b = w->findActive("Body");
        a = b->getComponent<lw::Animator>();
        arm = b->find("Arm");
        leg = b->find("Leg");
    }
};

}  // namespace

TEST(Poses, KeysInterpolateLoopOrHoldAndSineTracksSwing) {
    struct Case {
        bool loop;
        float seconds;
        float armY;
    } cases[] = {
        {true, 0.5f, 1.f + 1.f}, {true, 1.5f, 1.f + 3.f}, {true, 2.5f, 1.f + 1.f},  // wraps into the next run
        {false, 1.5f, 1.f + 3.f}, {false, 2.5f, 1.f + 4.f}, {false, 7.f, 1.f + 4.f},  // held at the end
    };
    // evaluate advances the clock from where it stands, so each case needs a fresh body to start
    // from 0. The arm rises 2 units a second: at 2.5 s the looping clip is back at 0.5 s and adds
    // 1, while the clamped one stays on its last key and adds 4.
    for (const Case& c : cases) {
        Posed p(body(twoStateGraph(c.loop), twoClips()));
        p.a->evaluate(c.seconds);
        const std::string what = (c.loop ? "loop at " : "clamped at ") + std::to_string(c.seconds);
        expectNear(p.arm->transform().localPosition(), {0, c.armY, 0.5f}, what);
        expectNear(p.leg->transform().localPosition(), {0, 0.4f, 0}, what + ": untouched part");
        expectNear(p.leg->transform().localScale(), {1, 2, 1}, what + ": untouched scale");
    }

    // A sine swing of 30° at a quarter of a cycle per second about a pivot of its own,
    // together with a scale sine on two parts.
    json clips = {{"clips",
                   {{"a", {{"length", 4.0},
                           {"tracks", json::array({{{"part", "Arm"}, {"channel", "rotation"}, {"amplitude", {30, 0, 0}},
                                                    {"frequency", 0.25}, {"pivot", {0, 1, 0}}},
                                                   {{"parts", {"Arm", "Leg"}}, {"channel", "scale"}, {"amplitude", {0, 0.5, 0}},
                                                    {"frequency", 0.25}, {"phase", 0.25}}})}}},
                    {"b", {{"length", 1.0}, {"tracks", json::array()}}}}}};
    // Both tracks follow amplitude * sin(2π * (frequency * t + phase)), with the phase counted in
    // cycles. At 2 s the rotation gives sin(π) = 0, and the scale, a quarter cycle ahead, gives 1
    // + 0.5 * -1 = 0.5. At 3 s the angle is -30; wrapping at state A's length of 2 s would give
    // +30 instead, so this row shows that the state's length does not cut the swing short.
    struct SineCase {
        float seconds, degrees, scaleY;
    } sines[] = {{1.f, 30.f, 1.f}, {2.f, 0.f, 0.5f}, {3.f, -30.f, 1.f}, {0.5f, 30.f * std::sqrt(0.5f), 1.f + 0.5f * std::sqrt(0.5f)}};
    for (const SineCase& s : sines) {
        Posed p(body(twoStateGraph(true), clips));
        p.a->evaluate(s.seconds);
        const std::string what = "sine at " + std::to_string(s.seconds);
        const lw::Quat r = lw::Quat::euler(s.degrees, 0, 0);
        // The arm rests 0.5 in front of the pivot at (0, 1, 0), so its expected place is the pivot
        // plus that offset turned by the swing.
        expectNear(p.arm->transform().localPosition(), lw::Vec3{0, 1, 0} + r * lw::Vec3{0, 0, 0.5f}, what);
        EXPECT_NEAR(lw::Quat::angle(p.arm->transform().localRotation(), r), 0.f, 0.05f) << what;
        EXPECT_NEAR(p.arm->transform().localScale().y, s.scaleY, kEps) << what;
        EXPECT_NEAR(p.leg->transform().localScale().y, 2.f * s.scaleY, kEps) << what << ": scales the bind scale";
    }
}

TEST(Poses, ATransitionCrossFadesThePosesOverItsDuration) {
    Posed p(body(twoStateGraph(true), twoClips()));
    p.a->evaluate(0.5f);  // arm 1 m up in A
    p.a->setBool("go", true);
    // The step that meets the condition still moves A's clock, from 0.5 to 0.6, but uses up none
    // of the fade. The pose is therefore still entirely A's, and the next 0.2 s count in full
    // towards the 0.4 s.
    p.a->evaluate(0.1f);  // A's clock at 0.6 when B takes over: the fade starts from 1.2 m up
    ASSERT_EQ(p.a->currentStateName(), "B");
    ASSERT_TRUE(p.a->isInTransition());
    expectNear(p.arm->transform().localPosition(), {0, 1 + 1.2f, 0.5f}, "fade start");

    p.a->evaluate(0.2f);  // half the 0.4 s: A has run on to 0.8 (1.6 m), B holds 2 m turned 90°
    EXPECT_NEAR(p.a->transitionWeight(), 0.5f, kEps);
    const lw::PartPose from{{0, 1 + 1.6f, 0.5f}, {}, {1, 1, 1}};
    const lw::Quat turned = lw::Quat::euler(90, 0, 0);
    // The turn about the pivot comes first and the position offset is added afterwards, unrotated:
    // the 2 units stay along y although the arm has turned 90°.
    const lw::PartPose to{lw::Vec3{0, 1, 0} + turned * lw::Vec3{0, 0, 0.5f} + lw::Vec3{0, 2, 0}, turned, {1, 1, 1}};
    expectNear(p.arm->transform().localPosition(), (from.position + to.position) * 0.5f, "halfway");
    EXPECT_NEAR(lw::Quat::angle(p.arm->transform().localRotation(), lw::Quat::euler(45, 0, 0)), 0.f, 0.05f);

    // 0.2 + 0.25 = 0.45 s is past the 0.4 s duration, so B alone sets the pose.
    p.a->evaluate(0.25f);
    EXPECT_FALSE(p.a->isInTransition());
    expectNear(p.arm->transform().localPosition(), to.position, "after the fade");
}

TEST(Poses, RebindReturnsThePartsToTheirBindPoseAndTheDefaultState) {
    Posed p(body(twoStateGraph(true), twoClips()));
    p.a->setBool("go", true);
    // The first step only enters the transition; the second, 1 s long, runs well past the fade so
    // that B's 90° turn is fully applied. The angle check below makes sure there is a pose to
    // undo.
    p.a->evaluate(0.1f);
    p.a->evaluate(1.f);
    ASSERT_EQ(p.a->currentStateName(), "B");
    ASSERT_GT(lw::Quat::angle(p.arm->transform().localRotation(), lw::Quat::identity()), 80.f);

    // The bind pose is back at once, without another evaluate. Clearing "go" matters as well: if
    // it stayed true, the next evaluate would set off for B again instead of playing A.
    p.a->rebind();
    expectNear(p.arm->transform().localPosition(), {0, 1, 0.5f}, "bind position");
    EXPECT_NEAR(lw::Quat::angle(p.arm->transform().localRotation(), lw::Quat::identity()), 0.f, 0.01f);
    EXPECT_EQ(p.a->currentStateName(), "A");
    EXPECT_FALSE(p.a->getBool("go"));
    p.a->evaluate(0.5f);
    expectNear(p.arm->transform().localPosition(), {0, 2, 0.5f}, "default state plays again");

    // Taking the clips away leaves the parts in their bind pose, not wherever they were.
    p.a->clips = nullptr;
    // With no library there is nothing to sample, yet evaluate still has to put the bind pose
    // back, undoing the 1 unit of rise from the step before.
    p.a->evaluate(0.5f);
    expectNear(p.arm->transform().localPosition(), {0, 1, 0.5f}, "clips removed");
    EXPECT_TRUE(p.a->pose().parts.empty());
}

TEST(Poses, EvaluateSamplesAtOnceAndTheServicePosesEveryFrame) {
    Posed p(body(twoStateGraph(false), twoClips()));
    p.a->setEnabled(false);
    p.a->evaluate(1.f);  // no frame stepped: the pose is there now
    expectNear(p.arm->transform().localPosition(), {0, 3, 0.5f}, "evaluate");
    p.w.step(30);
    expectNear(p.arm->transform().localPosition(), {0, 3, 0.5f}, "a disabled animator holds its pose");

    // The clock stands at 1 s after the evaluate above; the rebind sets it back so that the frames
    // below count from 0.
    p.a->rebind();
    p.a->setEnabled(true);
    // 30 frames of 1/60 s make 0.5 s, or 1 unit of rise. One frame is worth about 0.033, so the
    // 0.01 tolerance allows for rounding but not for a frame too many or too few.
    p.w.step(30, 1.f / 60.f);  // half a second of frames
    EXPECT_NEAR(p.arm->transform().localPosition().y, 1.f + 1.f, 0.01f);
}

// Each row carries one mistake in a library written inline, so the error names the scene file and
// the object, and the field runs from the component down to the bad entry: clips by name, tracks
// and keys by index. The reason is matched by a fragment only.
TEST(PoseContent, LibraryMistakesNameFileObjectAndField) {
    // The library holds only clip a although state B asks for b. The expected fields therefore
    // depend on the library itself being checked before the states' clip names.
    auto clipWith = [](const json& track) {
        return json{{"clips", {{"a", {{"length", 1.0}, {"tracks", json::array({track})}}}}}};
    };
    const json keys = json::array({json::array({0, 0, 0, 0})});
    struct Case {
        std::string what;
        json clips;
        std::string field;
        std::string reason;
    } cases[] = {
        {"not a name or object", 3, "Animator.clips", "expected the name of a clip library"},
        {"unknown top key", {{"clip", json::object()}}, "Animator.clips.clip", "unknown key"},
        {"no clips", {{"pivots", json::object()}}, "Animator.clips.clips", "expected"},
        {"no length", {{"clips", {{"a", {{"tracks", json::array()}}}}}}, "Animator.clips.clips[a].length", "length"},
        {"bad channel", clipWith({{"part", "Arm"}, {"channel", "rotaton"}, {"keys", keys}}),
         "Animator.clips.clips[a].tracks[0].channel", "\"rotaton\""},
        {"part and parts", clipWith({{"part", "Arm"}, {"parts", {"Leg"}}, {"channel", "scale"}, {"keys", keys}}),
         "Animator.clips.clips[a].tracks[0]", "either"},
        {"misspelt key", clipWith({{"part", "Arm"}, {"channel", "scale"}, {"keys", keys}, {"frequncy", 1}}),
         "Animator.clips.clips[a].tracks[0].frequncy", "unknown key"},
        {"keys backwards",
         clipWith({{"part", "Arm"}, {"channel", "position"}, {"keys", json::array({json::array({0.5, 0, 0, 0}), json::array({0.2, 0, 0, 0})})}}),
         "Animator.clips.clips[a].tracks[0].keys[1]", "backwards"},
        {"key past the end", clipWith({{"part", "Arm"}, {"channel", "position"}, {"keys", json::array({json::array({1.5, 0, 0, 0})})}}),
         "Animator.clips.clips[a].tracks[0].keys[0]", "outside the clip"},
        {"short key", clipWith({{"part", "Arm"}, {"channel", "position"}, {"keys", json::array({json::array({0, 1, 2})})}}),
         "Animator.clips.clips[a].tracks[0].keys[0]", "[time, x, y, z]"},
        {"pivot on a scale", clipWith({{"part", "Arm"}, {"channel", "scale"}, {"amplitude", {1, 1, 1}}, {"pivot", {0, 0, 0}}}),
         "Animator.clips.clips[a].tracks[0].pivot", "only rotation"},
        {"negative frequency", clipWith({{"part", "Arm"}, {"channel", "rotation"}, {"amplitude", {1, 1, 1}}, {"frequency", -1}}),
         "Animator.clips.clips[a].tracks[0].frequency", "not negative"},
        {"bad pivot", {{"pivots", {{"Arm", {0, 1}}}}, {"clips", {{"a", {{"length", 1}, {"tracks", json::array()}}}}}},
         "Animator.clips.pivots.Arm", "[x, y, z]"},
        {"absolute part path", clipWith({{"part", "/Arm"}, {"channel", "scale"}, {"keys", keys}}),
         "Animator.clips.clips[a].tracks[0].part", "below the animator"},
    };
    for (const Case& c : cases) {
        try {
            TestWorld w;
            w.addScene("Test", body(twoStateGraph(true), c.clips));
            w.compile();
            // Reached only when compile did not throw. ADD_FAILURE does not end the test, so the
            // remaining rows still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const lw::ContentError& e) {
            EXPECT_EQ(e.file(), "scenes/Test.json") << c.what << ": " << e.what();
            EXPECT_EQ(e.objectPath(), "Body") << c.what << ": " << e.what();
            EXPECT_EQ(e.field(), c.field) << c.what << ": " << e.what();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(PoseContent, LibraryFilesAreSharedAndTheirMistakesNameTheFileAndClip) {
    TempDir dir;
    lw::test::writeFile(dir.file("settings.json"), R"({"buildList": ["Test"]})");
    // A string in place of a library object is a name: "Arms" is read from clips/Arms.json. The
    // second object is a copy using the same name, which gives the sharing check two animators to
    // compare.
    json objects = body(twoStateGraph(true), "Arms");
    json second = objects[0];
    second["name"] = "Other";
    objects.push_back(second);
    lw::test::writeFile(dir.file("scenes/Test.json"), json{{"objects", objects}}.dump());
    json lib = twoClips();
    lw::test::writeFile(dir.file("clips/Arms.json"), lib.dump());
    {
        TestWorld w;
        w.installServices();
        w->content().load(dir.path());
        ASSERT_TRUE(w->loadFirstScene(0));
        auto* a = w->findActive("Body")->getComponent<lw::Animator>();
        auto* b = w->findActive("Other")->getComponent<lw::Animator>();
        EXPECT_EQ(a->clips, b->clips);  // read once
        EXPECT_TRUE(w.log().messages(lw::LogLevel::Error).empty());
    }
    // Clip b lasts 1 s, so a key at 2 s lies outside it. For a library in its own file the error
    // names that file, takes the clip as the object and gives a field relative to the clip, where
    // an inline library would name the scene and Body.
    lib["clips"]["b"]["tracks"][1]["keys"] = json::array({json::array({2, 0, 0, 0})});
    lw::test::writeFile(dir.file("clips/Arms.json"), lib.dump());
    try {
        TestWorld w;
        w->content().load(dir.path());
        ADD_FAILURE() << "no error";
    } catch (const lw::ContentError& e) {
        EXPECT_EQ(e.file(), "clips/Arms.json");
        EXPECT_EQ(e.objectPath(), "b");
        EXPECT_EQ(e.field(), "tracks[1].keys[0]");
    }
    // One name has no file and the other leads out of its folder; both are blamed on the scene
    // field that holds the name. The broken Arms.json is still on disk, but the scene no longer
    // refers to it.
    for (const char* bad : {"Nobody", "../escape"}) {
        lw::test::writeFile(dir.file("scenes/Test.json"), json{{"objects", body(twoStateGraph(true), bad)}}.dump());
        try {
            TestWorld w;
            w->content().load(dir.path());
            ADD_FAILURE() << bad << ": no error";
        } catch (const lw::ContentError& e) {
            EXPECT_EQ(e.file(), "scenes/Test.json") << bad;
            EXPECT_EQ(e.objectPath(), "Body") << bad;
            EXPECT_EQ(e.field(), "Animator.clips") << bad;
        }
    }
}

// Both libraries are well formed in themselves. The mistake shows only when they are matched with
// the body's parts, where a slash leads to a child, or with the clips the graph's states name.
TEST(PoseContent, AMisspeltPartOrClipStopsTheLoad) {
    json partless = twoClips();
    partless["clips"]["a"]["tracks"].push_back({{"part", "Arm/Hnad"}, {"channel", "rotation"}, {"amplitude", {10, 0, 0}}});
    json clipless = twoClips();
    clipless["clips"].erase("b");
    struct Case {
        std::string what;
        json objects;
        std::string file, object, field, reason;
    } cases[] = {
        {"a part", body(twoStateGraph(true), partless), "scenes/Test.json", "Body", "Animator.clips",
         "no part 'Arm/Hnad' below the object"},
        {"a clip", body(twoStateGraph(true), clipless), "scenes/Test.json", "Body", "Animator.controller.states[B].clip",
         "no clip 'b' in"},
    };
    for (const Case& c : cases) {
        try {
            TestWorld w;
            w.addScene("Test", c.objects);
            w.compile();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const lw::ContentError& e) {
            EXPECT_EQ(e.file(), c.file) << c.what << ": " << e.what();
            EXPECT_EQ(e.objectPath(), c.object) << c.what << ": " << e.what();
            EXPECT_EQ(e.field(), c.field) << c.what << ": " << e.what();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(PoseContent, AnInstanceIsCheckedWithTheClipsItsOverridesGive) {
    // The template is fine alone; the scene's instance swaps in clips for a body it does not have.
    json tail = twoClips();
    tail["clips"]["a"]["tracks"].push_back({{"part", "Tail"}, {"channel", "rotation"}, {"amplitude", {10, 0, 0}}});
    TestWorld w;
    // A template is a single object, hence the [0] to take the body out of its array.
    w.addTemplate("Body", body(twoStateGraph(true), twoClips())[0]);
    w.addScene("Test", json::array({{{"template", "Body"}, {"name", "Rex"},
                                     {"overrides", json::array({{{"component", "Animator"}, {"fields", {{"clips", tail}}}}})}}}));
    try {
        w.compile();
        ADD_FAILURE() << "no error";
    } catch (const lw::ContentError& e) {
        // The error has to point at the scene and at the instance's own name, since the template's
        // clips fit its body and only the override brings in the Tail track.
        EXPECT_EQ(e.file(), "scenes/Test.json") << e.what();
        EXPECT_EQ(e.objectPath(), "Rex") << e.what();
        EXPECT_NE(e.reason().find("no part 'Tail'"), std::string::npos) << e.what();
    }
}
