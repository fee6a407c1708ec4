/*
 * Paints 128 x 128 grey surface pictures from formulas, without image files. draw() asks shade()
 * for one brightness per pixel, and shade() picks a formula by name. Variation comes from hash(),
 * which gives a value per lattice point, valueNoise(), which blends those smoothly, and grain(),
 * which layers four scales of it. Nothing is kept between calls except the fixed list of names.
 */
#include "engine/render/TextureArt.h"

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// A repeatable hash noise so the pictures come out the same on every run and device.
float hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Folds the high half into the low 16 bits, then scales 0..65535 to 0..1, both ends included.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}
// Smooth value noise that wraps every `period` cells, so the texture tiles.
float valueNoise(float x, float y, int period, int seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    // The second modulo keeps negative cells in range: with period 4, cell -1 becomes 3 and cell 4
    // becomes 0.
    auto at = [&](int a, int b) { return hash(((a % period) + period) % period, ((b % period) + period) % period, seed); };
    // These weights flatten out at the cell edges, so no crease shows there; 0.25 becomes about
    // 0.16.
    float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    float top = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * u;
    float bot = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * u;
    return top + (bot - top) * v;
}
float grain(int x, int y, int seed) {
    const float s = static_cast<float>(TextureArt::kSize);
    float n = 0.f, amp = 0.5f;
    // The octaves have 4, 8, 16 and 32 cells across the picture, so each wraps exactly at its
    // edge. Their weights add up to 0.9375, not 1, so the result averages a little under 0.5.
    for (int o = 0, period = 4; o < 4; ++o, period *= 2, amp *= 0.5f)
        n += amp * valueNoise(static_cast<float>(x) / s * static_cast<float>(period),
                              static_cast<float>(y) / s * static_cast<float>(period), period, seed + o);
    return n;
}

float shade(const std::string& name, int x, int y) {
    const int s = TextureArt::kSize;
    if (name == "checker") {
        bool odd = ((x / (s / 2)) + (y / (s / 2))) % 2 != 0;
        return (odd ? 0.62f : 0.9f) + (grain(x, y, 1) - 0.5f) * 0.08f;
    }
    if (name == "grid") {
        bool line = x % (s / 4) < 2 || y % (s / 4) < 2;
        return line ? 0.55f : 0.92f - grain(x, y, 2) * 0.06f;
    }
    if (name == "tiles") {
        bool joint = x % (s / 2) < 3 || y % (s / 2) < 3;
        return joint ? 0.5f : 0.85f + (hash(x / (s / 2), y / (s / 2), 3) - 0.5f) * 0.12f;
    }
    if (name == "bricks") {
        int rowH = s / 8;
        int row = y / rowH;
        // Odd rows shift by 16 pixels, half of a 32-pixel brick.
        int offset = (row % 2) * (s / 8);
        bool joint = y % rowH < 2 || (x + offset) % (s / 4) < 2;
        return joint ? 0.72f : 0.62f + (hash((x + offset) / (s / 4), row, 4) - 0.5f) * 0.2f + (grain(x, y, 5) - 0.5f) * 0.15f;
    }
    if (name == "planks") {
        // 128 / 6 gives 21-pixel planks; the two columns left over, 126 and 127, count as gap.
        int w = s / 6;
        int plank = x / w;
        bool gap = x % w < 2;
        // Noise cells 3 pixels wide and 40 tall draw streaks out along the plank, and the seed
        // gives each plank its own.
        float streak = valueNoise(static_cast<float>(x) / 3.f, static_cast<float>(y) / 40.f, 1 << 10, 6 + plank);
        return gap ? 0.35f : 0.7f + (hash(plank, 0, 7) - 0.5f) * 0.2f + (streak - 0.5f) * 0.18f;
    }
    if (name == "stripes") return (x + y) % (s / 4) < s / 8 ? 0.95f : 0.3f;
    if (name == "noise") return 0.7f + (grain(x, y, 8) - 0.5f) * 0.5f;
    if (name == "concrete") return 0.78f + (grain(x, y, 9) - 0.5f) * 0.25f + (hash(x, y, 10) - 0.5f) * 0.06f;
    if (name == "metal") {
        float brushed = valueNoise(static_cast<float>(x) / 64.f, static_cast<float>(y) / 1.5f, 1 << 10, 11);
        return 0.75f + (brushed - 0.5f) * 0.15f;
    }
    if (name == "asphalt") {
        // Dark fine gravel with pale chips and a few patched, darker blotches.
        float chip = hash(x, y, 12) > 0.93f ? 0.22f : 0.f;
        // Cells of 32 pixels make four across the picture, matching the period of 4, so the
        // blotches wrap.
        float patch = valueNoise(static_cast<float>(x) / 32.f, static_cast<float>(y) / 32.f, 4, 13) > 0.7f ? -0.1f : 0.f;
        return 0.5f + (grain(x, y, 14) - 0.5f) * 0.3f + (hash(x, y, 15) - 0.5f) * 0.18f + chip + patch;
    }
    if (name == "corrugated") {
        // Sheet metal ribs every eighth of the picture, rust-streaked downward.
        float rib = std::cos(static_cast<float>(x) * 6.2831853f / static_cast<float>(s / 8));
        float rust = valueNoise(static_cast<float>(x) / 6.f, static_cast<float>(y) / 48.f, 1 << 10, 16);
        bool seam = y % (s / 2) < 2;
        // Rust darkens from nothing at 0.6 upward, so its edges are soft: 0.8 takes off 0.16.
        return seam ? 0.4f : 0.72f + rib * 0.16f - (rust > 0.6f ? (rust - 0.6f) * 0.8f : 0.f);
    }
    if (name == "grass") {
        // Blades: bright and dark strokes over a mottled field, with bare patches.
        float blade = hash(x, y / 3, 17);
        float mottle = grain(x, y, 18);
        return 0.55f + (mottle - 0.5f) * 0.4f + (blade > 0.8f ? 0.18f : blade < 0.15f ? -0.15f : 0.f);
    }
    // A name without a branch above ends here, even one listed in names(), so a new texture needs
    // both.
    return 1.f;
}

}  // namespace

// Must stay in alphabetical order, because exists() does a binary search on it.
const std::vector<std::string>& TextureArt::names() {
    static const std::vector<std::string> n = {"asphalt", "bricks", "checker", "concrete", "corrugated", "grass",
                                               "grid",    "metal",  "noise",   "planks",   "stripes",    "tiles"};
    return n;
}

bool TextureArt::exists(const std::string& name) {
    return std::binary_search(names().begin(), names().end(), name);
}

std::vector<uint8_t> TextureArt::draw(const std::string& name) {
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4u);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The clamp holds every formula to the byte's range before the conversion; 0.5 becomes
            // 128.
            auto v = static_cast<uint8_t>(std::lround(std::clamp(shade(name, x, y), 0.f, 1.f) * 255.f));
            size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4u;
            px[i] = px[i + 1] = px[i + 2] = v;
            px[i + 3] = 255;
        }
    return px;
}

}  // namespace lw
