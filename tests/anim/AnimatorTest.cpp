/*
 * Checks the animator's state machine by running small graphs in a headless test world, one frame
 * at a time, and reading back the state, parameters, clip time and warnings. Most graphs come from
 * one JSON description, which the tests use as it stands or spoil in one place. Behaviours
 * attached to its states write their hook calls into a journal that the fixture owns and a global
 * pointer exposes, so hook order can be compared as a plain list. Tests load a world first, step
 * it once so the default state is entered, and only then set parameters. The content tests work
 * without the fixture and expect loading to throw an error that names file, object and field.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationService.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BehaviourTypeBuilder.h"
#include "engine/core/ContentError.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using nlohmann::json;
using lw::test::TempDir;
using lw::test::TestWorld;

namespace {

// Writes each hook it receives as "<label>.<hook>" into a journal shared by the test.
std::vector<std::string>* gJournal = nullptr;

// The journal tells instances apart by label alone, so two animators on the same graph write
// identical lines; tests that compare instances use the updates counter instead.
class RecordingBehaviour : public lw::StateMachineBehaviour {
public:
    // Filled from the graph's "label" key; the question mark shows up in the journal if a graph
    // leaves it out.
    std::string label = "?";
    int updates = 0;
    void onStateEnter(lw::Animator&) override { note("enter"); }
    void onStateUpdate(lw::Animator&) override {
        ++updates;
        note("update");
    }
    void onStateExit(lw::Animator&) override { note("exit"); }

private:
    // With no fixture alive the pointer is null and the note is dropped, so graphs that name this
    // behaviour can also be used by the tests without a fixture.
    void note(const char* hook) {
        if (gJournal) gJournal->push_back(label + "." + hook);
    }
};

}  // namespace

// Lets a graph name the class in a behaviour's "type" and set label from JSON. The updates counter
// is not registered, so it stays a plain member that tests read through getBehaviour.
LW_REGISTER_LOCAL_BEHAVIOUR_AS(RecordingBehaviour, RecordingBehaviour) {
    t.field("label", &RecordingBehaviour::label);
}

namespace {

// Calls back into its animator from inside the hooks, as game behaviours do.
class MeddlingBehaviour : public lw::StateMachineBehaviour {
public:
    // Both switches are off by default, so a graph turns on just the callback it wants to provoke.
    bool rebindOnEnter = false;
    std::string triggerOnExit;
    void onStateEnter(lw::Animator& a) override {
        // The call comes while the animator is still inside its own step, so the state it is
        // entering is abandoned halfway through.
        if (rebindOnEnter) a.rebind();
    }
    void onStateUpdate(lw::Animator&) override { ++updates; }
    void onStateExit(lw::Animator& a) override {
        // The trigger is set after the transition that caused this exit has used up its own, so it
        // survives into the next step.
        if (!triggerOnExit.empty()) a.setTrigger(triggerOnExit);
    }
    // Shows whether a step went on to the update after the enter hook; it must stay 0 where that
    // hook rebinds.
    int updates = 0;
};

}  // namespace

LW_REGISTER_LOCAL_BEHAVIOUR_AS(MeddlingBehaviour, MeddlingBehaviour) {
    t.field("rebindOnEnter", &MeddlingBehaviour::rebindOnEnter);
    t.field("triggerOnExit", &MeddlingBehaviour::triggerOnExit);
}

namespace {

// Idle <-> Walk on a bool, any state -> Hurt on a trigger and back after one run of its
// clip, any state -> Dead (final) on another trigger.
json zombieLikeGraph() {
    // Other tests patch this graph by position: states 0 to 3 are Walk, Idle, Hurt and Dead, and
    // any-state entry 1 is the one to Hurt. Reordering the lists would make those patches hit
    // something else. Walk stands before Idle although Idle is the default, so the start state has
    // to come from defaultState and not from the order.
    return json::parse(R"({
      "parameters": {"isWalking": "bool", "DAMAGE": "trigger", "DIE": "trigger"},
      "defaultState": "Idle",
      "anyState": [
        {"to": "Dead", "conditions": ["DIE"]},
        {"to": "Hurt", "conditions": ["DAMAGE"], "duration": 0.1}
      ],
      "states": [
        {"name": "Walk", "clip": "walk", "length": 1.0,
         "behaviours": [{"type": "RecordingBehaviour", "label": "walk"}],
         "transitions": [{"to": "Idle", "conditions": ["!isWalking"], "duration": 0.25}]},
        {"name": "Idle", "clip": "idle", "length": 2.0,
         "behaviours": [{"type": "RecordingBehaviour", "label": "idle"}],
         "transitions": [{"to": "Walk", "conditions": ["isWalking"], "duration": 0.25}]},
        {"name": "Hurt", "clip": "hurt", "length": 0.5, "loop": false,
         "behaviours": [{"type": "RecordingBehaviour", "label": "hurt"}],
         "transitions": [{"to": "Walk", "conditions": ["isWalking"], "exitTime": 1},
                         {"to": "Idle", "exitTime": 1}]},
        {"name": "Dead", "clip": "die", "length": 1.5, "loop": false, "final": true}
      ]
    })");
}

// Owns the journal and the world. The journal is declared first and therefore destroyed last,
// after the world whose behaviours write to it.
struct AnimatorFixture : ::testing::Test {
    std::vector<std::string> journal;
    TestWorld w;

    AnimatorFixture() { gJournal = &journal; }
    // Clearing the pointer here comes before the members are destroyed, so a hook called while the
    // world is torn down would find null and write nothing.
    ~AnimatorFixture() override { gJournal = nullptr; }

    // A scene of `count` objects "Z0", "Z1", ... each with an animator on `graph`.
    void load(const json& graph, int count = 1) {
        // The order matters: services, then the scene, then compile, and the first scene is loaded
        // from the compiled content. The assertion at the end leaves only this helper, not the
        // test that called it.
        w.installServices();
        json objects = json::array();
        for (int i = 0; i < count; ++i)
            objects.push_back({{"name", "Z" + std::to_string(i)},
                               {"components", json::array({{{"type", "Animator"}, {"controller", graph}}})}});
        w.addScene("Test", objects);
        w.compile();
        ASSERT_TRUE(w->loadFirstScene(0));
    }
    // The index must be below the count given to load, and the object must be active, since the
    // lookup result is used without a null check. Tests that switch the object off keep the
    // reference they took before.
    lw::Animator& animator(int i = 0) {
        return *w->findActive("Z" + std::to_string(i))->getComponent<lw::Animator>();
    }
};

}  // namespace

TEST_F(AnimatorFixture, TriggerTakesTheTransitionAndIsUsedUp) {
    load(zombieLikeGraph());
    w.step();
    auto& a = animator();
    EXPECT_EQ(a.currentStateName(), "Idle");
    a.setTrigger("DAMAGE");
    EXPECT_TRUE(a.isTriggerSet("DAMAGE"));
    // Setting a trigger only records it; the transition is taken in the next step, which also
    // clears it.
    w.step();
    EXPECT_EQ(a.currentStateName(), "Hurt");
    EXPECT_FALSE(a.isTriggerSet("DAMAGE"));
    EXPECT_EQ(a.currentClip(), "hurt");
    // Blending in from Idle for 0.1 s.
    EXPECT_TRUE(a.isInTransition());
    EXPECT_EQ(a.previousStateName(), "Idle");
    // 0.2 s is twice the blend's 0.1 s, so the blend is over, while Hurt's 0.5 s clip is not.
    w.stepSeconds(0.2);
    EXPECT_FALSE(a.isInTransition());
    // A weight of 1 means the current state counts in full, with nothing left of the previous one.
    EXPECT_FLOAT_EQ(a.transitionWeight(), 1.f);
}

TEST_F(AnimatorFixture, BoolsMoveBothWays) {
    load(zombieLikeGraph());
    w.step();
    auto& a = animator();
    a.setBool("isWalking", true);
    EXPECT_TRUE(a.getBool("isWalking"));
    w.step();
    EXPECT_EQ(a.currentStateName(), "Walk");
    w.step(10);
    EXPECT_EQ(a.currentStateName(), "Walk");  // a bool is not used up
    a.setBool("isWalking", false);
    // The blend into Walk lasts 0.25 s, which is 15 frames, and only about 11 have passed. The way
    // back is taken at once all the same, so a running blend does not hold up the next transition.
    w.step();
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorFixture, ExitTimeHoldsTheStateForOneRunOfItsClip) {
    load(zombieLikeGraph());
    w.step();
    auto& a = animator();
    a.setTrigger("DAMAGE");
    w.step();
    ASSERT_EQ(a.currentStateName(), "Hurt");
    // 0.5 s clip: 29 more frames of 1/60 s leave it just short of the end.
    w.step(29);
    EXPECT_EQ(a.currentStateName(), "Hurt");
    // The step that enters Hurt leaves its time at 0. The 29 after it add 29/60 s, and divided by
    // the 0.5 s clip that is 29/30.
    EXPECT_NEAR(a.normalizedTime(), 29.f / 30.f, 1e-4f);
    w.step();
    // The 30th frame brings the time to 1. The transition to Walk is listed first but needs
    // isWalking, so the second one, to Idle, is taken.
    EXPECT_EQ(a.currentStateName(), "Idle");
    // With the bool up, the first transition of the list wins at the exit time.
    a.setTrigger("DAMAGE");
    a.setBool("isWalking", true);
    w.step();
    // In Idle both the any-state transition to Hurt and Idle's own to Walk were open in this step,
    // so any-state transitions go first.
    ASSERT_EQ(a.currentStateName(), "Hurt");
    w.step(30);
    EXPECT_EQ(a.currentStateName(), "Walk");
}

// Drives the animator into each non-final state in turn and kills it from there, then tries to get
// it out of Dead.
TEST_F(AnimatorFixture, AnyStateReachesEveryStateAndAFinalStateIsNeverLeft) {
    load(zombieLikeGraph());
    w.step();
    auto& a = animator();
    for (const char* from : {"Idle", "Walk", "Hurt"}) {
        // From the second pass on this also brings the animator out of Dead: rebinding is the way
        // out of a final state that transitions do not offer. It clears isWalking as well, so no
        // pass inherits the bool of the one before.
        a.rebind();
        w.step();
        if (std::string(from) == "Walk") a.setBool("isWalking", true);
        if (std::string(from) == "Hurt") a.setTrigger("DAMAGE");
        w.step();
        ASSERT_EQ(a.currentStateName(), from);
        a.setTrigger("DIE");
        w.step();
        EXPECT_EQ(a.currentStateName(), "Dead") << "from " << from;
    }
    a.setTrigger("DAMAGE");
    a.setTrigger("DIE");
    w.step(120);
    EXPECT_EQ(a.currentStateName(), "Dead");
    // 120 frames are 2 s, which on the 1.5 s clip gives about 1.33: the time of a clip that does
    // not loop runs on past 1 instead of stopping at the end.
    EXPECT_GT(a.normalizedTime(), 1.f);
}

// Runs the same graph twice, with canTransitionToSelf off and on, and fires DAMAGE while the
// animator is already in Hurt.
TEST_F(AnimatorFixture, AnyStateLeadsBackToItsOwnStateOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        json g = zombieLikeGraph();
        g["anyState"][1]["canTransitionToSelf"] = toSelf;
        // Each pass builds its own world because the graph differs. Its behaviours still write to
        // the fixture's journal, which is why the journal is cleared before the part that is
        // compared.
        TestWorld local;
        local.installServices();
        local.addScene("S", json::array({{{"name", "Z"}, {"components", json::array({{{"type", "Animator"}, {"controller", g}}})}}}));
        local.compile();
        ASSERT_TRUE(local->loadFirstScene(0));
        auto& a = *local->findActive("Z")->getComponent<lw::Animator>();
        local.step();
        a.setTrigger("DAMAGE");
        // The first frame enters Hurt and the other nine add 0.15 s, well short of the 0.5 s at
        // which Hurt would leave by itself.
        local.step(10);
        ASSERT_EQ(a.currentStateName(), "Hurt");
        journal.clear();
        a.setTrigger("DAMAGE");
        local.step();
        EXPECT_EQ(a.currentStateName(), "Hurt");
        if (toSelf) {
            EXPECT_EQ(journal, (std::vector<std::string>{"hurt.exit", "hurt.enter", "hurt.update"}));
            // Re-entering starts the clip over, although the state's name has not changed.
            EXPECT_NEAR(a.normalizedTime(), 0.f, 1e-6f);
        } else {
            EXPECT_EQ(journal, (std::vector<std::string>{"hurt.update"}));
            EXPECT_TRUE(a.isTriggerSet("DAMAGE"));  // nothing used it
        }
    }
}

TEST_F(AnimatorFixture, HooksAcrossATransitionRunExitThenEnterThenUpdate) {
    load(zombieLikeGraph());
    // Loading alone calls no hook: the default state's enter comes with the first step, directly
    // followed by its update.
    w.step(2);
    auto& a = animator();
    a.setBool("isWalking", true);
    w.step(2);
    a.setBool("isWalking", false);
    w.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"idle.enter", "idle.update", "idle.update",   // first two frames
                                                 "idle.exit", "walk.enter", "walk.update",     // on the bool
                                                 "walk.update",                                 //
                                                 "walk.exit", "idle.enter", "idle.update"}));
}

TEST_F(AnimatorFixture, RebindGoesBackToTheDefaultStateWithParametersReset) {
    load(zombieLikeGraph());
    w.step();
    auto& a = animator();
    a.setBool("isWalking", true);
    w.step(5);
    ASSERT_EQ(a.currentStateName(), "Walk");
    a.setTrigger("DIE");
    journal.clear();
    // The state and parameters change inside the call, but the enter hook waits for the next
    // evaluation.
    a.rebind();
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_FALSE(a.getBool("isWalking"));
    EXPECT_FALSE(a.isTriggerSet("DIE"));
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.f);
    EXPECT_TRUE(journal.empty());  // the abandoned state gets no exit call
    // A step of zero length still runs the pending enter and one update, so the hooks can be seen
    // without moving the clip.
    a.evaluate(0.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"idle.enter", "idle.update"}));
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorFixture, EvaluateStepsAtOnceAndADisabledAnimatorStandsStill) {
    load(zombieLikeGraph());
    w.step();
    auto& a = animator();
    a.evaluate(1.f);  // Idle's clip is 2 s long
    // The first frame already moved the default state on by 1/60 s, which is 1/120 of the 2 s
    // clip, and the second evaluated here adds a half.
    EXPECT_NEAR(a.normalizedTime(), 0.5f + 1.f / 120.f, 1e-5f);
    a.setEnabled(false);
    const float before = a.normalizedTime();
    a.setBool("isWalking", true);
    w.step(30);
    EXPECT_FLOAT_EQ(a.normalizedTime(), before);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // Parameters set while disabled take effect once it runs again.
    a.setEnabled(true);
    w.step();
    EXPECT_EQ(a.currentStateName(), "Walk");
    // An inactive object's animator stands still too.
    const float walked = a.stateTime();
    a.object().setActive(false);
    w.step(30);
    EXPECT_FLOAT_EQ(a.stateTime(), walked);
}

TEST_F(AnimatorFixture, EachAnimatorHasItsOwnBehaviourInstances) {
    load(zombieLikeGraph(), 2);
    // Three frames give both Idle instances three updates. Of the next four, the first takes one
    // animator to Walk, so its count stays at 3 while the other reaches 7.
    w.step(3);
    auto& a = animator(0);
    auto& b = animator(1);
    a.setBool("isWalking", true);
    w.step(4);
    auto* ia = a.getBehaviour<RecordingBehaviour>("Idle");
    auto* ib = b.getBehaviour<RecordingBehaviour>("Idle");
    ASSERT_NE(ia, nullptr);
    ASSERT_NE(ib, nullptr);
    EXPECT_NE(ia, ib);
    EXPECT_EQ(ia->updates, 3);  // the frame that left for Walk updates Walk, not Idle
    EXPECT_EQ(ib->updates, 7);
    EXPECT_EQ(a.getBehaviour<RecordingBehaviour>()->label, "walk");  // field value from the graph
    // Dead has no behaviours in the graph, and asking for one gives null, not an error.
    EXPECT_EQ(a.getBehaviour<RecordingBehaviour>("Dead"), nullptr);
}

TEST_F(AnimatorFixture, UnknownParameterAtRunTimeIsReportedOnceAndIgnored) {
    load(zombieLikeGraph());
    w.step();
    auto& a = animator();
    // Two calls with the same misspelt name make one warning and the wrong kind of parameter makes
    // another, hence two in all. DAMAGE must not fire from setBool either, so the state stays
    // Idle.
    a.setTrigger("DAMGE");
    a.setTrigger("DAMGE");
    a.setBool("DAMAGE", true);  // a trigger, not a bool
    w.step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    auto warnings = w.log().messages(lw::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("Z0"), std::string::npos);
    EXPECT_NE(warnings[0].find("'DAMGE'"), std::string::npos);
    EXPECT_NE(warnings[1].find("not a bool"), std::string::npos);
}

// Each case spoils a fresh copy of the valid graph in one place, so the error can only come from
// that change. The field must match exactly, the reason only in part.
TEST(AnimatorContent, MistakesNameFileObjectAndField) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        std::string field;  // expected in the message
        std::string reason;
    };
    // The edits address states by index, but the expected paths name them: states[1] is reported
    // as states[Idle]. Transitions, conditions and behaviours keep their index.
    const std::vector<Case> cases = {
        {"unknown parameter in a condition", [](json& g) { g["states"][1]["transitions"][0]["conditions"][0] = "isWalkin"; },
         "Animator.controller.states[Idle].transitions[0].conditions[0]", "unknown parameter 'isWalkin'"},
        {"unknown target state", [](json& g) { g["states"][0]["transitions"][0]["to"] = "Sleep"; },
         "Animator.controller.states[Walk].transitions[0].to", "unknown state 'Sleep'"},
        {"unknown default state", [](json& g) { g["defaultState"] = "Sleep"; }, "Animator.controller.defaultState",
         "unknown state 'Sleep'"},
        {"any-state to an unknown state", [](json& g) { g["anyState"][0]["to"] = "Gone"; },
         "Animator.controller.anyState[0].to", "unknown state 'Gone'"},
        {"negated trigger", [](json& g) { g["anyState"][0]["conditions"][0] = "!DIE"; },
         "Animator.controller.anyState[0].conditions[0]", "can only be tested for being set"},
        {"unknown behaviour", [](json& g) { g["states"][0]["behaviours"][0]["type"] = "Nope"; },
         "Animator.controller.states[Walk].behaviours[0].type", "unknown state behaviour 'Nope'"},
        {"unknown behaviour field", [](json& g) { g["states"][0]["behaviours"][0]["lable"] = "x"; },
         "Animator.controller.states[Walk].behaviours[0].lable", "has no field 'lable'"},
        {"behaviour field of the wrong type", [](json& g) { g["states"][0]["behaviours"][0]["label"] = 3; },
         "Animator.controller.states[Walk].behaviours[0].label", "expected a text"},
        {"zero length", [](json& g) { g["states"][2]["length"] = 0; }, "Animator.controller.states[Hurt].length",
         "above 0"},
        {"transition that would fire every frame", [](json& g) { g["states"][0]["transitions"][0].erase("conditions"); },
         "Animator.controller.states[Walk].transitions[0]", "needs conditions or an exit time"},
        {"misspelt key", [](json& g) { g["states"][2]["transitions"][1]["exitTme"] = 1; },
         "Animator.controller.states[Hurt].transitions[1].exitTme", "unknown key"},
        {"duplicate state", [](json& g) { g["states"][1]["name"] = "Walk"; }, "Animator.controller.states[Walk].name",
         "a second state named 'Walk'"},
        {"unknown parameter kind", [](json& g) { g["parameters"]["speed"] = "float"; },
         "Animator.controller.parameters.speed", "expected \"bool\" or \"trigger\""},
    };
    for (const auto& c : cases) {
        json g = zombieLikeGraph();
        c.spoil(g);
        TestWorld w;
        w.addScene("Test", json::array({{{"name", "Zed"},
                                         {"components", json::array({{{"type", "Animator"}, {"controller", g}}})}}}));
        try {
            // Compiling alone must find the mistake; no scene is loaded and no frame is stepped.
            w.compile();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const lw::ContentError& e) {
            EXPECT_EQ(e.file(), "scenes/Test.json") << c.what;
            EXPECT_EQ(e.objectPath(), "Zed") << c.what;
            EXPECT_EQ(e.field(), c.field) << c.what;
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// A controller may be a name instead of a graph, and is then read from the animators folder. Both
// objects use one graph, but each keeps its own state.
TEST(AnimatorContent, GraphFilesAreSharedAndTheirMistakesNameTheFileAndState) {
    TempDir dir;
    lw::test::writeFile(dir.file("settings.json"), R"({"buildList": ["Test"]})");
    lw::test::writeFile(dir.file("scenes/Test.json"), R"({"objects": [
        {"name": "A", "components": [{"type": "Animator", "controller": "Walker"}]},
        {"name": "B", "components": [{"type": "Animator", "controller": "Walker"}]}]})");
    json g = zombieLikeGraph();
    lw::test::writeFile(dir.file("animators/Walker.json"), g.dump());
    {
        TestWorld w;
        w.installServices();
        w->content().load(dir.path());
        ASSERT_TRUE(w->loadFirstScene(0));
        w.step();
        auto* a = w->findActive("A")->getComponent<lw::Animator>();
        auto* b = w->findActive("B")->getComponent<lw::Animator>();
        EXPECT_EQ(a->controller, b->controller);  // read once
        a->setTrigger("DIE");
        w.step();
        EXPECT_EQ(a->currentStateName(), "Dead");
        EXPECT_EQ(b->currentStateName(), "Idle");
    }
    // Entry 3 is Dead, which is final, so giving it a way out contradicts the graph. The error
    // names the graph's file with the state as the object, not the scene that uses it.
    g["states"][3]["transitions"] = json::array({{{"to", "Idle"}, {"exitTime", 1}}});
    lw::test::writeFile(dir.file("animators/Walker.json"), g.dump());
    try {
        TestWorld w;
        w->content().load(dir.path());
        ADD_FAILURE() << "no error";
    } catch (const lw::ContentError& e) {
        EXPECT_EQ(e.file(), "animators/Walker.json");
        EXPECT_EQ(e.objectPath(), "Dead");
        EXPECT_EQ(e.field(), "transitions");
        EXPECT_NE(e.reason().find("final state"), std::string::npos) << e.what();
    }
    // One name has no file and the other points outside the animators folder. Both are mistakes of
    // the scene that holds the reference, so the error names the scene, the object and the
    // controller field.
    for (const char* bad : {"Nobody", "../escape"}) {
        lw::test::writeFile(dir.file("scenes/Test.json"),
                            json({{"objects", json::array({{{"name", "A"}, {"components", json::array({{{"type", "Animator"}, {"controller", bad}}})}}})}}).dump());
        try {
            TestWorld w;
            w->content().load(dir.path());
            ADD_FAILURE() << bad << ": no error";
        } catch (const lw::ContentError& e) {
            EXPECT_EQ(e.file(), "scenes/Test.json") << bad;
            EXPECT_EQ(e.objectPath(), "A") << bad;
            EXPECT_EQ(e.field(), "Animator.controller") << bad;
        }
    }
}

TEST_F(AnimatorFixture, HooksMayCallBackIntoTheirAnimator) {
    // A -> B on "GO"; B's exit sets "GO" again on its way back to A, so the animator
    // bounces once more; C's enter rebinds, which ends that step at once.
    load(json::parse(R"({
      "parameters": {"GO": "trigger", "RESET": "trigger", "back": "bool"},
      "states": [
        {"name": "A", "transitions": [{"to": "B", "conditions": ["GO"]}, {"to": "C", "conditions": ["RESET"]}]},
        {"name": "B", "behaviours": [{"type": "MeddlingBehaviour", "triggerOnExit": "GO"}],
         "transitions": [{"to": "A", "conditions": ["back"]}]},
        {"name": "C", "behaviours": [{"type": "MeddlingBehaviour", "rebindOnEnter": true}],
         "transitions": [{"to": "A", "exitTime": 1}]}
      ]})"));
    w.step();
    auto& a = animator();
    a.setTrigger("GO");
    w.step();
    ASSERT_EQ(a.currentStateName(), "B");
    EXPECT_FALSE(a.isTriggerSet("GO"));
    a.setBool("back", true);
    // B's transition back has "back" as its condition, and the GO that B's exit sets is not acted
    // on in the same step: the animator rests in A for one frame.
    w.step();
    EXPECT_EQ(a.currentStateName(), "A");
    EXPECT_TRUE(a.isTriggerSet("GO"));  // set by B's exit, after the transition used the first
    a.setBool("back", false);
    w.step();
    EXPECT_EQ(a.currentStateName(), "B");

    a.rebind();
    // Must follow the rebind, which resets parameters and would wipe the trigger. B gets no exit
    // call from a rebind, so no GO is left over to compete with it.
    a.setTrigger("RESET");
    w.step();  // enters A, takes A -> C, and C's enter rebinds
    EXPECT_EQ(a.currentStateName(), "A");
    EXPECT_FALSE(a.isTriggerSet("RESET"));
    EXPECT_EQ(a.getBehaviour<MeddlingBehaviour>("C")->updates, 0);  // the rest of that step was dropped
    // The rebind left RESET cleared, so the animator enters A again and stays, instead of going
    // round through C.
    w.step();
    EXPECT_EQ(a.currentStateName(), "A");
}
