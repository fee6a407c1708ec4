#pragma once

#include <array>
#include <cstdint>

namespace lw {

// Which layers' colliders meet: 32 x 32, symmetric, every pair on at first. Read by the
// broadphase for every pair it looks at, so the look-up stays inline.
class LayerMatrix {
public:
    LayerMatrix() { reset(); }

    static bool valid(int layer) { return layer >= 0 && layer <= 31; }

    void reset() { rows_.fill(~0u); }
    // Both layers must be valid.
    void set(int a, int b, bool collide) {
        if (collide) {
            rows_[a] |= 1u << b;
            rows_[b] |= 1u << a;
        } else {
            rows_[a] &= ~(1u << b);
            rows_[b] &= ~(1u << a);
        }
    }
    bool collide(int a, int b) const {
        if (!valid(a) || !valid(b)) return false;
        return (rows_[a] >> b) & 1u;
    }
    // The layers `layer` meets, one bit each (none for a layer out of range).
    uint32_t row(int layer) const { return valid(layer) ? rows_[static_cast<size_t>(layer)] : 0u; }

private:
    std::array<uint32_t, 32> rows_;
};

}  // namespace lw
