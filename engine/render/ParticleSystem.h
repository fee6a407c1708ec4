#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/CreationOrder.h"
#include "engine/core/Vec3.h"

namespace lw {

// Billboard particles in world space (muzzle flashes, blood, impacts, explosions). Each
// particle lives `lifetime` seconds of game time, moving at `speed` within `spread` degrees
// of the object's forward axis (180: every direction), pulled down by `gravity`, its colour
// and size going from the start to the end values over its life.
class ParticleSystem : public Component, public CreationOrder {
public:
    Color startColor{1.f, 0.85f, 0.4f, 1.f};
    Color endColor{1.f, 0.3f, 0.f, 0.f};
    float startSize = 0.2f;
    float endSize = 0.05f;
    float lifetime = 0.5f;
    float rate = 20.f;    // particles per second while emitting
    int burst = 0;        // particles all at once when it starts playing
    float speed = 2.f;
    float spread = 30.f;  // degrees around forward
    float gravity = 0.f;  // metres per second squared, downwards
    float duration = 1.f; // seconds of emission per play, unless looping
    bool loop = false;
    bool playOnAwake = true;
    int maxParticles = 500;
    // Additive blending: light that adds up (fire, flashes) rather than paint (blood, dust).
    bool additive = false;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float life;
    };

    void play();
    void stop();   // stops emitting; the living particles finish their lives
    void clear();  // removes the living particles
    void emit(int count);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Colour and size of a particle at its age.
    Color colorAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;

    // Advances by `dt` seconds (run once per frame with the game's step).
    void simulate(float dt);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    float random01();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool awoken_ = false;
    float elapsed_ = 0.f;
    float emitDebt_ = 0.f;
    // Particles have their own generator so effects never shift the game's random sequence.
    uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace lw
