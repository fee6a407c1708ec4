#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DetMath.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace lw {

void ParticleSystem::onEnable() {
    // Effects are usually templates dropped into the scene or objects switched on: either
    // way they start as they appear.
    if (playOnAwake) play();
    RenderScene::join(this);
}

void ParticleSystem::onDisable() { RenderScene::leave(this); }

void ParticleSystem::onUpdate() { simulate(world().time().deltaTime()); }

void ParticleSystem::play() {
    playing_ = true;
    elapsed_ = 0.f;
    emitDebt_ = 0.f;
    const size_t before = particles_.size();
    if (burst > 0) emit(burst);
    fresh_ += particles_.size() - before;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() {
    particles_.clear();
    fresh_ = 0;
}

float ParticleSystem::random01() {
    // xorshift32: cheap, and deterministic for a given sequence of plays.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(rng_ >> 8) / 16777216.f;
}

void ParticleSystem::emit(int count) {
    Vec3 origin = transform().position();
    Quat q = transform().rotation();
    float cone = std::clamp(spread, 0.f, 180.f) * Quat::kDegToRad;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(maxParticles, 0);
         ++i) {
        // A direction uniform over the spherical cap of half-angle `cone` around forward.
        float cosMin = DetMath::cos(cone);
        float z = 1.f - random01() * (1.f - cosMin);
        float r = std::sqrt(std::max(0.f, 1.f - z * z));
        float phi = random01() * 6.2831853f;
        Vec3 local{r * DetMath::cos(phi), r * DetMath::sin(phi), z};
        float sp = speed * (0.75f + 0.5f * random01());
        particles_.push_back(
            {origin, q * local * sp, 0.f, std::max(lifetime, 1e-3f) * (0.8f + 0.4f * random01())});
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.f) return;
    // A burst played during this frame starts now: it is drawn once before it ages, however
    // long the frame, so a gun's flash of a few hundredths of a second still shows at a low
    // frame rate.
    const size_t aging = particles_.size() - std::min(fresh_, particles_.size());
    fresh_ = 0;
    for (size_t i = 0; i < aging; ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!playing_) return;
    elapsed_ += dt;
    if (rate > 0.f) {
        emitDebt_ += rate * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        emit(n);
    }
    if (!loop && elapsed_ >= duration) playing_ = false;
}

Color ParticleSystem::colorAt(const Particle& p) const {
    return Color::lerp(startColor, endColor, p.age / p.life);
}

float ParticleSystem::sizeAt(const Particle& p) const {
    float t = std::clamp(p.age / p.life, 0.f, 1.f);
    return startSize + (endSize - startSize) * t;
}

}  // namespace lw

LW_REGISTER_AS(lw::ParticleSystem, ParticleSystem) {
    t.field("startColor", &lw::ParticleSystem::startColor);
    t.field("endColor", &lw::ParticleSystem::endColor);
    t.field("startSize", &lw::ParticleSystem::startSize);
    t.field("endSize", &lw::ParticleSystem::endSize);
    t.field("lifetime", &lw::ParticleSystem::lifetime);
    t.field("rate", &lw::ParticleSystem::rate);
    t.field("burst", &lw::ParticleSystem::burst);
    t.field("speed", &lw::ParticleSystem::speed);
    t.field("spread", &lw::ParticleSystem::spread);
    t.field("gravity", &lw::ParticleSystem::gravity);
    t.field("duration", &lw::ParticleSystem::duration);
    t.field("loop", &lw::ParticleSystem::loop);
    t.field("playOnAwake", &lw::ParticleSystem::playOnAwake);
    t.field("maxParticles", &lw::ParticleSystem::maxParticles);
    t.field("additive", &lw::ParticleSystem::additive);
    // Besides the settings, the four playback controls are registered as operations.
    t.op("play", &lw::ParticleSystem::play);
    t.op("stop", &lw::ParticleSystem::stop);
    t.op("clear", &lw::ParticleSystem::clear);
    t.op("emit", &lw::ParticleSystem::emit);
}
