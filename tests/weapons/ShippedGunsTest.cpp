/*
 * Loads the five shipped levels one after another and checks that each gives its two guns the
 * parts that firing, aiming and reloading rely on. A ShippedLevel owns a complete world for one
 * pass of the loop, and the test reaches the guns through the WeaponManager instance that the
 * level brought up. Bullets and effects are templates, so they are instantiated to look at their
 * components and then destroyed again. Gun models are gathered over the whole run, because the
 * last check is about the levels taken together.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/controls/FieldkitInputs.h"
#include "game/util/SelfDestroyed.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/GlobalReferences.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"
#include "tests/support/TestWorld.h"

using lw::SceneObject;
using lw::Weapon;

namespace {

// The world of one level, ready to inspect: services first, then the content, then the scene by
// name, then one frame. A failed load is recorded with EXPECT, since the fatal ASSERT macros
// cannot be used in a constructor; the null checks in the test then stop it.
struct ShippedLevel {
    lw::test::TestWorld w;
    explicit ShippedLevel(int n) {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        EXPECT_TRUE(w->loadFirstScene("Scenes/Level0" + std::to_string(n)));
        w.step();
    }
};

// Every template that must end itself does, and soon.
void expectSelfDestroying(lw::World& w, const lw::Template* t) {
    // ASSERT leaves this helper alone, not the test that called it, so the remaining effects are
    // still looked at.
    ASSERT_NE(t, nullptr);
    SceneObject* o = w.instantiate(*t, {0, -40, 0}, lw::Quat::identity());
    auto* sd = o->getComponent<lw::SelfDestroyed>();
    ASSERT_NE(sd, nullptr) << t->name();
    // The lifetime must lie above 0 and at most 5: 5 passes, 0 does not.
    EXPECT_GT(sd->timeForDestruction, 0.f);
    EXPECT_LE(sd->timeForDestruction, 5.f);
    EXPECT_FALSE(o->getComponentsInChildren<lw::ParticleSystem>().empty()) << t->name();
    w.destroyImmediate(o);
}

}  // namespace

// What the guns' steps take on trust, every shipped level provides.
TEST(ShippedGuns, EveryLevelHoldsTwoFullyWiredGunsInViewAndItsEffects) {
    // Declared outside the loop so that it outlives each level; a model met twice counts once.
    std::set<Weapon::WeaponModel> models;
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        ShippedLevel l(n);
        lw::World& w = l.w.world();
        auto* m = lw::WeaponManager::Instance.get();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->weaponSlots.size(), 2u);
        lw::Camera* cam = lw::Camera::main(w);
        ASSERT_NE(cam, nullptr);
        for (size_t i = 0; i < 2; ++i) {
            SceneObject* slot = m->weaponSlots[i].get();
            ASSERT_NE(slot, nullptr);
            EXPECT_TRUE(slot->isChildOf(&cam->object())) << "the guns turn with the view";
            // Slot 0 starts shown and slot 1 hidden, so the component checks below also run on a
            // hidden gun.
            EXPECT_EQ(slot->activeSelf(), i == 0);
            auto* g = slot->getComponent<Weapon>();
            ASSERT_NE(g, nullptr);
            models.insert(g->thisWeaponModel);
            ASSERT_NE(g->bulletPrefab, nullptr);
            SceneObject* b = w.instantiate(*g->bulletPrefab, {0, -40, 0}, lw::Quat::identity());
            EXPECT_NE(b->getComponent<lw::Bullet>(), nullptr);
            EXPECT_NE(b->getComponent<lw::Rigidbody>(), nullptr);
            EXPECT_NE(b->getComponent<lw::SphereCollider>(), nullptr);
            EXPECT_EQ(b->layer(), 2) << "the aim ray must not stop on bullets in flight";
            w.destroyImmediate(b);
            ASSERT_NE(g->bulletSpawn.get(), nullptr);
            EXPECT_TRUE(g->bulletSpawn->isChildOf(slot));
            ASSERT_NE(g->muzzleEffect.get(), nullptr);
            EXPECT_GE(g->muzzleEffect->getComponentsInChildren<lw::ParticleSystem>(true).size(),
                      2u);  // flash and glow
            EXPECT_NE(g->input.get(), nullptr);
            // The very component on the Player, compared by address; another FieldkitInputs
            // elsewhere in the level would not do.
            EXPECT_EQ(g->input.get(), w.findActive("Player")->getComponent<lw::FieldkitInputs>());
            EXPECT_GT(g->magazineSize, 0);
            EXPECT_GT(g->totalAmmo, 0);
            EXPECT_GT(g->weaponDamage, 0);
            EXPECT_GT(g->reloadTime, 0.f);
            // The animator answers the five triggers, and its reload lasts the gun's reload.
            auto* anim = slot->getComponent<lw::Animator>();
            ASSERT_NE(anim, nullptr);
            for (const char* t : {"RECOIL", "RECOIL_ADS", "RELOAD", "enterADS", "exitADS"})
                EXPECT_TRUE(anim->hasParameter(t)) << t;
            ASSERT_NE(anim->controller, nullptr);
            const int reload = anim->controller->stateIndex("Reload");
            // A negative index means there is no such state. It has to stop here, because the cast
            // to size_t below would turn it into a huge index.
            ASSERT_GE(reload, 0);
            EXPECT_FLOAT_EQ(anim->controller->states[static_cast<size_t>(reload)].length,
                            g->reloadTime);
            ASSERT_NE(anim->clips, nullptr);
            const lw::AnimationClip* clip =
                anim->clips->find(anim->controller->states[static_cast<size_t>(reload)].clip);
            ASSERT_NE(clip, nullptr);
            // Three numbers have to agree: the state's length, the clip's length and the gun's
            // reloadTime. Changing reloadTime from 1 to 2 in the content without the other two
            // fails here.
            EXPECT_FLOAT_EQ(clip->length, g->reloadTime);
        }
        auto* refs = lw::GlobalReferences::Instance.get();
        ASSERT_NE(refs, nullptr);
        expectSelfDestroying(w, refs->bulletImpactEffectPrefab);
        expectSelfDestroying(w, refs->bloodSprayEffect);
        expectSelfDestroying(w, refs->grenadeExplosionEffect);
        // Walls and crates are what bullets mark and stop on.
        for (SceneObject* o : w.findByPath("Level")->children()) {
            // rfind with position 0 is a prefix test: "Wall" and "Wall3" match, "OuterWall" does
            // not.
            if (o->name().rfind("Wall", 0) == 0 || o->name().rfind("Crate", 0) == 0) {
                EXPECT_EQ(o->tag(), "Wall") << o->name();
            }
        }
    }
    EXPECT_EQ(models.size(), 4u) << "all four guns across the levels";
}
