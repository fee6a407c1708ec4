#include "game/flow/LevelFigures.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"

namespace lw {

LevelFigures* LevelFigures::of(World& world) { return world.service<LevelFigures>(); }

void LevelFigures::onSceneLoaded() {
    start_ = world_.time().time();
    end_ = -1.0;
    shots_ = hits_ = kills_ = waves_ = maxWaves_ = 0;
}

// After the match the world goes on under the win screen (a bullet still in the air): the
// figures are those of the match.
void LevelFigures::noteShot() {
    if (end_ < 0.0) ++shots_;
}

void LevelFigures::noteHit() {
    if (end_ < 0.0) ++hits_;
}

void LevelFigures::noteKill() {
    if (end_ < 0.0) ++kills_;
}

void LevelFigures::finish(int waves, int maxWaves) {
    if (end_ >= 0.0) return;
    end_ = world_.time().time();
    waves_ = waves;
    maxWaves_ = maxWaves;
}

double LevelFigures::seconds() const { return (end_ >= 0.0 ? end_ : world_.time().time()) - start_; }

int LevelFigures::accuracyPercent() const {
    if (shots_ <= 0) return -1;
    return std::min(100, hits_ * 100 / shots_);
}

std::string LevelFigures::text() const {
    const long whole = static_cast<long>(std::max(seconds(), 0.0));
    const int accuracy = accuracyPercent();
    return format("Time {0}:{1:00}   Kills {2}   Waves {3}/{4}   Accuracy {5}", whole / 60, whole % 60, kills_, waves_,
                  maxWaves_, accuracy < 0 ? std::string("-") : std::to_string(accuracy) + "%");
}

}  // namespace lw

// Only counts; after the game's other services.
LW_REGISTER_SERVICE(LevelFigures, 540, [](lw::World& w) { w.addService(std::make_unique<lw::LevelFigures>(w)); });
