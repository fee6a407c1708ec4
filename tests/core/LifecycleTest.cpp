/*
 * Tests when the world calls component hooks and what look-ups and transforms return. Probes write
 * their hook calls as "label.hook" into a journal, and the tests compare that list exactly, so an
 * extra, missing or misplaced call fails. Activation, focus and destroyImmediate() act at once,
 * while start, update and ordinary destruction wait for a step.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/core/Probe.h"
#include "tests/support/TestWorld.h"

using lw::test::Probe;
using lw::test::TestWorld;

namespace {

struct Lifecycle : ::testing::Test {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    TestWorld w;
    // Label and journal are set after addComponent(), so on an active object the create and enable
    // calls have already happened and do not reach this journal.
    Probe* probe(lw::SceneObject* o, const std::string& label) {
        auto* p = o->addComponent<Probe>();
        p->label = label;
        p->journal = &journal;
        return p;
    }
};

}  // namespace

TEST_F(Lifecycle, HooksRunInFrameOrder) {
    auto* o = w->createObject("A");
    auto* a = o->addComponent<Probe>();
    a->journal = &journal;  // created before the journal was set: its create/enable went to the shared one
    journal.clear();
    w.step();
    w.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"probe.start", "probe.update", "probe.update"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivation) {
    auto* o = w->createObject("A");
    // Must come before the probe is added: create is then held back until activation, when the
    // journal is in place to record it.
    o->setActive(false);
    probe(o, "p");
    w.step();
    EXPECT_TRUE(journal.empty());
    o->setActive(true);
    w.step();
    o->setActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.create", "p.enable", "p.start", "p.update", "p.disable"}));
}

TEST_F(Lifecycle, ParentDeactivationReachesChildren) {
    auto* parent = w->createObject("P");
    auto* child = w->createObject("C", parent);
    probe(child, "c");
    w.step();
    journal.clear();
    // The child keeps its own active flag and is only off through its parent, so reactivating the
    // parent brings it back. Create does not run a second time.
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.disable", "c.enable"}));
}

TEST_F(Lifecycle, EndOfFrameDestructionKeepsTheObjectUntilTheFrameEnds) {
    auto* o = w->createObject("A");
    auto* child = w->createObject("B", o);
    probe(o, "a");
    probe(child, "b");
    // Refs turn empty when their object goes, unlike the raw pointers, which must not be used
    // after the step below.
    lw::Ref<lw::SceneObject> ref(o), childRef(child);
    w.step();
    journal.clear();
    w->destroy(o);
    EXPECT_TRUE(ref);  // still there in this frame
    w.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(w->findActive("A"), nullptr);
    // Marked objects are skipped by per-frame hooks for the rest of the frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.disable", "b.disable", "a.destroy", "b.destroy"}));
}

TEST_F(Lifecycle, DelayedDestructionFollowsGameTime) {
    auto* o = w->createObject("A");
    lw::Ref<lw::SceneObject> ref(o);
    w->destroy(o, 0.5f);
    w.stepSeconds(0.45);
    EXPECT_TRUE(ref);
    w->time().setTimeScale(0.f);
    // 0.45 s of the 0.5 s delay has passed. These 120 frames add nothing, and the last 0.1 s
    // brings the total to 0.55 s, past the limit.
    w.step(120);
    EXPECT_TRUE(ref) << "game time stands still at time scale 0";
    w->time().setTimeScale(1.f);
    w.stepSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyImmediateRunsHooksAtOnce) {
    auto* o = w->createObject("A");
    probe(o, "a");
    journal.clear();
    w->destroyImmediate(o);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.disable", "a.destroy"}));
    // The world must still get through a frame after losing an object between steps.
    w.step();
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateButKeepsItsObject) {
    auto* o = w->createObject("A");
    auto* p = probe(o, "p");
    w.step();
    p->setEnabled(false);
    // Drops the disable entry, so the list below starts with the silent frames. Start is absent
    // from it because it already ran in the first step.
    journal.clear();
    w.step(3);
    p->setEnabled(true);
    w.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"p.enable", "p.update"}));
}

TEST_F(Lifecycle, LookUpsSeeOnlyActiveObjects) {
    auto* a = w->createObject("Enemy1");
    a->setTag("Enemy");
    auto* b = w->createObject("Enemy2");
    b->setTag("Enemy");
    auto* hidden = w->createObject("Hidden");
    hidden->setTag("Enemy");
    hidden->setActive(false);
    auto* child = w->createObject("Hand", a);
    auto* p = child->addComponent<Probe>();
    // Two active objects match, and the one created first is returned.
    EXPECT_EQ(w->findWithTag("Enemy"), a);
    EXPECT_EQ(w->findAllWithTag("Enemy").size(), 2u);
    EXPECT_EQ(w->findActive("Hidden"), nullptr);
    // The look-up by path is the one that also finds inactive objects; findActive() accepts paths
    // too but skips them.
    EXPECT_EQ(w->findByPath("Hidden"), hidden);
    EXPECT_EQ(w->findActive("Enemy1/Hand"), child);
    EXPECT_EQ(w->findFirst<Probe>(), p);
    EXPECT_EQ(a->getComponentInChildren<Probe>(), p);
    // The search upward begins at the object itself, so the child finds its own Probe.
    // getComponent() looks at one object only, hence null for the parent.
    EXPECT_EQ(child->getComponentInParent<Probe>(), p);
    EXPECT_EQ(a->getComponent<Probe>(), nullptr);
}

TEST_F(Lifecycle, FocusReachesActiveComponents) {
    auto* o = w->createObject("A");
    probe(o, "p");
    journal.clear();
    w->setFocus(false);
    w->setFocus(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.blur", "p.focus"}));
}

TEST(TransformTest, WorldPoseThroughParents) {
    TestWorld w;
    auto* parent = w->createObject("P");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setRotation(lw::Quat::euler(0, 90, 0));
    auto* child = w->createObject("C", parent);
    child->transform().setLocalPosition({0, 0, 1});
    // The parent's yaw of 90 degrees turns the child's local +z to world +x: 10 + 1 = 11, z = 0.
    lw::Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 11.f, 1e-5);
    EXPECT_NEAR(p.z, 0.f, 1e-5);
    lw::Vec3 f = child->transform().forward();
    EXPECT_NEAR(f.x, 1.f, 1e-5);
    // Re-parenting keeps the world pose.
    child->setParent(nullptr);
    EXPECT_NEAR(child->transform().position().x, 11.f, 1e-5);
    // The child stands at (11, 0, 0), so the target lies straight along +z and the old +x heading
    // has to be replaced.
    child->transform().lookAt({11, 0, 5});
    EXPECT_NEAR(child->transform().forward().z, 1.f, 1e-5);
    // Angles go to a quaternion and back. A pitch of 30 is well away from 90 degrees, where the
    // three angles would no longer be unique.
    lw::Vec3 e = lw::Quat::euler(30, 45, 10).eulerAngles();
    EXPECT_NEAR(e.x, 30.f, 1e-3);
    EXPECT_NEAR(e.y, 45.f, 1e-3);
    EXPECT_NEAR(e.z, 10.f, 1e-3);
}
