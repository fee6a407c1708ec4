#pragma once

#include <filesystem>
#include <vector>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"
#include "game/zombies/ZombieSpawnController.h"

namespace lw::bench {

inline std::filesystem::path contentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// The last level as shipped, its waves held back, with `zombies` of the shipped zombie chasing
// the player over the floor (a grid of 17 x 9 spots 2 m apart, x -16..16, z 2..18).
struct Level5 {
    lw::World w;
    std::vector<lw::NavAgent*> agents;
    explicit Level5(int zombies) {
        lw::ServiceRegistry::installAll(w);
        w.content().load(contentDir());
        w.loadFirstScene("Level05");
        if (auto* ctl = w.findFirst<lw::ZombieSpawnController>()) ctl->setEnabled(false);
        auto* nav = w.service<lw::NavMesh>();
        const lw::Template* zombie = w.content().findTemplate("Zombie");
        for (int i = 0; agents.size() < static_cast<size_t>(zombies) && i < zombies * 8; ++i) {
            lw::Vec3 spot{-16.f + static_cast<float>(i % 17) * 2.f, 0.f,
                          2.f + static_cast<float>(i / 17 % 9) * 2.f};
            lw::Vec3 onMesh;
            if (!nav->samplePosition(spot, 1.f, onMesh)) continue;
            lw::SceneObject* z = w.instantiate(*zombie, onMesh, lw::Quat::identity());
            if (auto* a = z->getComponent<lw::NavAgent>()) agents.push_back(a);
        }
        w.step(1.f / 60.f);
    }
    lw::Weapon& gun() { return *lw::WeaponManager::Instance->GetActiveWeapon(); }
};

}  // namespace lw::bench
