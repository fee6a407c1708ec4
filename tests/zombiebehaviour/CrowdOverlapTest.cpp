#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/core/DetMath.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/support/TestWorld.h"

namespace {

float flat(lw::Vec3 a, lw::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// Level 5 as shipped, a crowd of forty zombies let loose in a ring round a player who does not
// move or die: they run in and press round the player, swinging. Bodies may brush, but no two
// stand inside each other (centres nearer than one body's radius) for long, and none stands
// inside the player's space.
TEST(Crowd, ZombiesPressingRoundThePlayerDoNotStandInsideEachOther) {
    lw::test::TestWorld w;
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    ASSERT_TRUE(w->loadFirstScene("MainMenu"));
    w.step();
    w->prefs().setInt("unlockedLevel", 5);
    lw::GameManager::I->LoadLevel(5);
    w.step();
    auto* player = w->findFirst<lw::Player>();
    auto* waves = w->findFirst<lw::ZombieSpawnController>();
    ASSERT_TRUE(player && waves && waves->zombiePrefab);
    player->HP = 1 << 30;
    const lw::Vec3 at = player->transform().position();
    constexpr int kCrowd = 40;
    for (int i = 0; i < kCrowd; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kCrowd;
        const float r = 7.f + static_cast<float>(i % 4) * 2.f;
        const lw::Vec3 p{at.x + r * lw::DetMath::sin(a), 0.f, at.z + 4.f + r * lw::DetMath::cos(a)};
        w->instantiate(*waves->zombiePrefab, p, lw::Quat::identity());
    }
    std::vector<lw::Enemy*> crowd;
    for (auto* e : w->findAll<lw::Enemy>()) crowd.push_back(e);
    ASSERT_GE(static_cast<int>(crowd.size()), kCrowd);
    const float body = 0.35f;  // the zombie's capsule radius
    const float dt = 1.f / 30.f;
    std::map<std::pair<size_t, size_t>, float> inside;  // how long each pair has been inside each other
    float longest = 0.f, nearestToPlayer = 1e9f;
    int framesWithOverlap = 0, pressing = 0;
    for (int frame = 0; frame < 30 * 20; ++frame) {
        w.step(1, dt);
        const lw::Vec3 me = player->transform().position();
        bool any = false;
        for (size_t i = 0; i < crowd.size(); ++i) {
            if (crowd[i]->isDead) continue;
            const lw::Vec3 pi = crowd[i]->transform().position();
            if (frame > 30 * 10) nearestToPlayer = std::min(nearestToPlayer, flat(pi, me));
            for (size_t j = i + 1; j < crowd.size(); ++j) {
                if (crowd[j]->isDead) continue;
                float& t = inside[{i, j}];
                if (flat(pi, crowd[j]->transform().position()) < body) {
                    t += dt;
                    any = true;
                } else {
                    t = 0.f;
                }
                longest = std::max(longest, t);
            }
        }
        framesWithOverlap += any ? 1 : 0;
    }
    for (auto* e : crowd) pressing += !e->isDead && flat(e->transform().position(), player->transform().position()) < 4.f;
    std::printf("crowd of %zu: longest overlap %.2f s, frames with one %d of %d, nearest to the player %.2f m, %d within 4 m\n",
                crowd.size(), longest, framesWithOverlap, 30 * 20, nearestToPlayer, pressing);
    EXPECT_GE(pressing, 12) << "the crowd came and pressed in";
    EXPECT_LE(longest, 1.f) << "two zombies stood inside each other for " << longest << " s";
    EXPECT_GE(nearestToPlayer, 0.4f + lw::Player::kPersonalSpace + 0.4f - 0.02f) << "a zombie in the player's space";
}
