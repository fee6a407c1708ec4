#pragma once

#include <string>
#include <vector>

#include "engine/core/BoundCall.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/input/KeyCode.h"

namespace lw {
class Template;
class Button;
}  // namespace lw

namespace lw::fuzz {

// A component with a field of every kind the content loader reads, so the content fuzzer
// reaches every field reader without the game's own components (and their services) in its
// build. Its operations are targets for bound calls.
class FuzzProbe : public Component {
public:
    int count = 0;
    float speed = 0.f;
    bool on = false;
    std::string label;
    Vec2 size{};
    Vec3 offset{};
    Quat turn{};
    Color tint{};
    KeyCode key = KeyCode::None;
    Ref<SceneObject> target;
    Ref<Button> button;
    const Template* spawn = nullptr;
    std::vector<int> counts;
    std::vector<std::string> labels;
    std::vector<Vec3> points;
    BoundCall call;

    void Poke() {}
    void PokeWith(int n) { count = n; }
    void Switch(bool b) { on = b; }
};

}  // namespace lw::fuzz
