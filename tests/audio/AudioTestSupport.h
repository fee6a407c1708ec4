#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "tests/support/TestWorld.h"

namespace lw::test {

// A tone clip of an exact length, for timing: 1000 samples a second.
inline std::shared_ptr<AudioClip> toneClip(const std::string& name, float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 1000.f + 0.5f));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.9f);
    return std::make_shared<AudioClip>(name, 1000, std::move(s));
}

// A headless world with only the audio service (headless: the recording backend) and the
// clips "Short" (0.5 s), "Long" (2 s) and "Tick" (0.1 s).
struct AudioWorld {
    TestWorld w;
    AudioService* audio;

    AudioWorld() {
        audio = &w->addService(std::make_unique<AudioService>(w.world()));
        for (auto& [n, len] : std::vector<std::pair<std::string, float>>{{"Short", .5f}, {"Long", 2.f}, {"Tick", .1f}})
            w->content().addAsset<AudioClip>(n, toneClip(n, len));
    }
    World* operator->() { return &w.world(); }
    RecordingAudioBackend& rec() { return *audio->recorder(); }
    const AudioClip* clip(const std::string& n) { return w->content().asset<AudioClip>(n); }
    AudioSource* source(const std::string& path) { return w->findByPath(path)->getComponent<AudioSource>(); }
    // Loads a one-scene build with these objects.
    void load(const nlohmann::json& objects) {
        w.addScene("Test", objects);
        w.compile();
        w->loadFirstScene(0);
    }
};

}  // namespace lw::test
