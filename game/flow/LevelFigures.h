#pragma once

#include <string>

#include "engine/core/Service.h"

namespace lw {

class World;

// The figures of the level being played, for the win screen: its length in game time, the
// zombies killed, the waves survived, and the accuracy (the player's shots that hit a living
// zombie over the shots fired). Counted from the scene's load; they stop when the match ends.
class LevelFigures : public Service {
public:
    explicit LevelFigures(World& world) : world_(world) {}
    static LevelFigures* of(World& world);

    void noteShot();
    void noteHit();
    void noteKill();
    // The last wave is behind the player: the clock stops, `waves` of `maxWaves` are kept.
    void finish(int waves, int maxWaves);

    int shots() const { return shots_; }
    int hits() const { return hits_; }
    int kills() const { return kills_; }
    int waves() const { return waves_; }
    // Game seconds from the load to the end of the match (or to now, before it).
    double seconds() const;
    // 0 to 100, rounded down; -1 before the first shot.
    int accuracyPercent() const;
    // "Time 2:31   Kills 47   Waves 5/5   Accuracy 63%".
    std::string text() const;

    void onSceneLoaded() override;

private:
    World& world_;
    double start_ = 0.0, end_ = -1.0;
    int shots_ = 0, hits_ = 0, kills_ = 0, waves_ = 0, maxWaves_ = 0;
};

}  // namespace lw
