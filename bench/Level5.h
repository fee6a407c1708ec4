#pragma once

#include <filesystem>
#include <vector>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "game/zombies/ZombieSpawnController.h"

namespace lw::bench {

inline std::filesystem::path contentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// The last level as shipped, its waves held back and its own barrels taken away (each
// benchmark places what it measures), with `zombies` of the shipped zombie spread over the
// floor between the player and the far wall.
struct Level5 {
    World w;
    std::vector<NavAgent*> agents;
    explicit Level5(int zombies) {
        ServiceRegistry::installAll(w);
        w.content().load(contentDir());
        w.loadFirstScene("Level05");
        if (auto* ctl = w.findFirst<ZombieSpawnController>()) ctl->setEnabled(false);
        if (SceneObject* barrels = w.findActive("Barrels")) w.destroyImmediate(barrels);
        auto* nav = w.service<NavMesh>();
        const Template* zombie = w.content().findTemplate("Zombie");
        for (int i = 0; agents.size() < static_cast<size_t>(zombies) && i < zombies * 8; ++i) {
            Vec3 spot{-16.f + static_cast<float>(i % 17) * 2.f, 0.f,
                      2.f + static_cast<float>(i / 17 % 9) * 2.f};
            Vec3 onMesh;
            if (!nav->samplePosition(spot, 1.f, onMesh)) continue;
            SceneObject* z = w.instantiate(*zombie, onMesh, Quat::identity());
            if (auto* a = z->getComponent<NavAgent>()) agents.push_back(a);
        }
        w.step(1.f / 60.f);
    }
};

}  // namespace lw::bench
