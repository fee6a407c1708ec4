/*
 * Hashes the world's seed and the object's position at start into one 32-bit variant, then turns
 * that number into list indices. Shirt, trousers, skin and build each read their own byte of it;
 * the head reads a byte of a rehash. An empty list leaves that part as the template has it.
 */
#include "game/zombies/ZombieLook.h"

#include <bit>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

LW_REGISTER_AS(lw::ZombieLook, ZombieLook) {
    t.field("shirtColors", &lw::ZombieLook::shirtColors);
    t.field("trouserColors", &lw::ZombieLook::trouserColors);
    t.field("skinColors", &lw::ZombieLook::skinColors);
    t.field("shirt", &lw::ZombieLook::shirt);
    t.field("trousers", &lw::ZombieLook::trousers);
    t.field("skin", &lw::ZombieLook::skin);
    t.field("builds", &lw::ZombieLook::builds);
    t.field("body", &lw::ZombieLook::body);
    t.field("heads", &lw::ZombieLook::heads);
}

namespace lw {

namespace {

uint32_t mix(uint32_t h, uint32_t v) {
    h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

// A pick from a list of n by one byte of the variant, so the choices are independent.
size_t pick(uint32_t variant, int which, size_t n) {
    // With which 1 and n 4, variant 0x0A07 gives byte 10 and index 2. The 0 for an empty list is
    // no valid index, so callers test for emptiness.
    return n == 0 ? 0 : ((variant >> (8 * which)) & 0xffu) % n;
}

}  // namespace

uint32_t ZombieLook::variantFor(uint32_t seed, float x, float y, float z) {
    uint32_t h = mix(0x5a17e2u, seed);
    // The exact float bits are hashed, so even 0.0 and -0.0 go in as different values.
    h = mix(h, std::bit_cast<uint32_t>(x));
    h = mix(h, std::bit_cast<uint32_t>(y));
    return mix(h, std::bit_cast<uint32_t>(z));
}

void ZombieLook::onStart() {
    const Vec3 at = transform().position();
    variant_ = variantFor(world().config().seed, at.x, at.y, at.z);
    auto tint = [](const std::vector<Ref<MeshRenderer>>& parts, const std::vector<Color>& colors, size_t i) {
        if (colors.empty()) return;
        for (const auto& p : parts)
            if (MeshRenderer* m = p.get()) m->color = colors[i];
    };
    tint(shirt, shirtColors, pick(variant_, 0, shirtColors.size()));
    tint(trousers, trouserColors, pick(variant_, 1, trouserColors.size()));
    tint(skin, skinColors, pick(variant_, 2, skinColors.size()));
    if (!builds.empty()) {
        const float w = builds[pick(variant_, 3, builds.size())];
        for (const auto& b : body)
            if (SceneObject* o = b.get()) {
                Vec3 s = o->transform().localScale();
                // Depth takes half the change in width: w 1.2 scales x by 1.2 and z by 1.1. The
                // current scale is multiplied, so a second run would compound.
                o->transform().setLocalScale({s.x * w, s.y, s.z * (0.5f + 0.5f * w)});
            }
    }
    if (!heads.empty()) {
        // All four bytes are spent by now; mixing again keeps the head from following the shirt's
        // byte 0.
        const size_t shown = pick(mix(variant_, 7u), 0, heads.size());
        for (size_t i = 0; i < heads.size(); ++i)
            if (SceneObject* o = heads[i].get()) o->setActive(i == shown);
    }
}

}  // namespace lw
