#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace lw::test {

// A range for the stand-alone gun: the game's sounds, a camera at eye height looking down
// +z ("Main Camera"), a "Gun" with a GunController aimed through it (its fields from `gun`
// over the defaults, with a shot and a reload clip on its own source) and an AimScript
// (fields from `aim`) with its aim sound ("Gun/AimSound"), a target tagged "Target" with
// TargetHealth 100 ten metres ahead, an empty hit-effect template ("Spark") and, when
// `withButton`, an on-screen button over the left half of the screen.
struct HitscanRange {
    TestWorld w;

    explicit HitscanRange(const nlohmann::json& gun = nlohmann::json::object(),
                          const nlohmann::json& aim = nlohmann::json::object(),
                          bool withButton = false,
                          const nlohmann::json& extraObjects = nlohmann::json::array());
    World* operator->() { return &w.world(); }
    SceneObject* at(const std::string& path) { return w->findByPath(path); }
    RecordingAudioBackend& audio() { return *w->service<AudioService>()->recorder(); }
    // Starts of `clip` on the source at `path`.
    int plays(const std::string& path, const std::string& clip = "");
    int shots() { return w.log().count("GunController Update jalan"); }
    void press(int button) { w.input().feedMouseButton(button, true); }
    void release(int button) { w.input().feedMouseButton(button, false); }
};

}  // namespace lw::test
