/*
 * Places zombies on a level's navmesh and drives them after a circling target, summing how far
 * each one walks. The constructor loads and fills the level; frame() then moves the target,
 * re-aims the agents, steps the world and measures. Agents, last positions and distances share one
 * index, and the agents are raw pointers, so the zombies must stay alive between frames.
 */
#include "bench/ZombieCrowd.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "game/zombies/ZombieSpawnController.h"

namespace lw::bench {

std::filesystem::path contentDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

ZombieCrowd::ZombieCrowd(World& w, int count, bool avoidanceDetail)
    : ZombieCrowd(w, count, contentDir(), avoidanceDetail) {}

ZombieCrowd::ZombieCrowd(World& w, int count, const std::filesystem::path& content, bool avoidanceDetail)
    : world_(w) {
    w.content().load(content);
    w.loadFirstScene("Level05");
    if (auto* ctl = w.findFirst<ZombieSpawnController>()) ctl->setEnabled(false);
    auto* nav = w.service<NavMesh>();
    const Template* zombie = w.content().findTemplate("Zombie");
    target_ = w.findWithTag("Player");
    if (!target_) {
        target_ = w.createObject("Target");
        target_->setTag("Player");
    }
    nav->setAvoidanceFocus(avoidanceDetail ? target_ : nullptr);
    // Tries a 27 by 27 grid, 2 m apart: i = 28 gives x = -24, z = -24. The cap of eight tries per
    // zombie ends the loop on a crowded mesh; from i = 729 the spots repeat.
    for (int i = 0; agents_.size() < static_cast<size_t>(count) && i < count * 8; ++i) {
        Vec3 spot{-26.f + static_cast<float>(i % 27) * 2.f, 0.f, -26.f + static_cast<float>(i / 27 % 27) * 2.f};
        Vec3 onMesh;
        if (!nav->samplePosition(spot, 1.f, onMesh)) continue;
        SceneObject* z = w.instantiate(*zombie, onMesh, Quat::identity());
        if (auto* a = z->getComponent<NavAgent>()) {
            agents_.push_back(a);
            last_.push_back(onMesh);
        }
    }
    walked_.assign(agents_.size(), 0.f);
    ok_ = static_cast<int>(agents_.size()) >= count;
}

void ZombieCrowd::frame() {
    t_ += 1.f / 60.f;
    // Radius 18 at 0.3 rad/s: about 5.4 m/s, a lap in 21 s.
    target_->transform().setPosition({std::sin(t_ * 0.3f) * 18.f, 0.f, std::cos(t_ * 0.3f) * 18.f});
    for (auto* a : agents_) a->setDestination(target_->transform().position());
    world_.step(1.f / 60.f);
    for (size_t k = 0; k < agents_.size(); ++k) {
        Vec3 now = agents_[k]->transform().position();
        // Sums path length, so walking back does not cancel out.
        walked_[k] += Vec3::distance(now, last_[k]);
        last_[k] = now;
    }
}

int ZombieCrowd::atAvoidanceLevel(int level) const {
    const NavMesh* nav = world_.service<NavMesh>();
    return static_cast<int>(
        std::count_if(agents_.begin(), agents_.end(), [&](NavAgent* a) { return nav->avoidanceLevel(*a) == level; }));
}

float ZombieCrowd::leastWalked() const {
    // With no agents, min_element returns end(), which must not be dereferenced.
    return walked_.empty() ? 0.f : *std::min_element(walked_.begin(), walked_.end());
}

}  // namespace lw::bench
