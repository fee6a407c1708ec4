#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class MeshRenderer;
class SceneObject;

// Dresses a zombie when it appears: a shirt, trousers, a skin tone, a build and a head, each
// picked from the template's lists. The pick is worked out from the world's seed and the spot
// the wave controller's seeded draws put the zombie on, so a replay of a seed dresses every
// zombie the same way, and the look takes nothing from the game's own random sequence.
class ZombieLook : public Component {
public:
    std::vector<Color> shirtColors;
    std::vector<Color> trouserColors;
    std::vector<Color> skinColors;
    std::vector<Ref<MeshRenderer>> shirt;     // tinted with the chosen shirt colour
    std::vector<Ref<MeshRenderer>> trousers;  // with the trouser colour
    std::vector<Ref<MeshRenderer>> skin;      // with the skin colour
    // Widths of the body (x scale of `body`'s parts relative to the template): thin to heavy.
    std::vector<float> builds;
    std::vector<Ref<SceneObject>> body;
    // One of these is shown, the others hidden: bald, hair, a cap...
    std::vector<Ref<SceneObject>> heads;

    // The number the look was chosen from; the same seed and spawn spot give the same one.
    uint32_t variant() const { return variant_; }
    // The pick for a seed and a spawn position (exposed for tests of the spread).
    static uint32_t variantFor(uint32_t seed, float x, float y, float z);

    void onStart() override;

private:
    uint32_t variant_ = 0;
};

}  // namespace lw
