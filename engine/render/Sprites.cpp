/*
 * Generates named white sprites whose shape lives in the alpha channel, computed from formulas at
 * whatever size is asked for. Hard-edged shapes sit in a table of distance functions built from a
 * few primitives, and the distance at a pixel's centre becomes its coverage; three soft ones
 * return alpha directly. Points are measured in pixels from the sprite's centre, with y growing
 * upwards. Both the single-point query and the full raster try the soft names first, then the
 * table, then fall back to a filled rectangle.
 */
#include "engine/render/Sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/DetMath.h"
#include "engine/core/Vec2.h"

namespace lw {

namespace {

// Shapes are signed distances in pixels (negative inside), so every size gets the same
// one-pixel antialiased edge.
using Shape = std::function<float(Vec2 p, Vec2 half)>;

// Outside, the distance comes from the positive overshoots; inside, from the nearest side. With
// half-size (3,2), the point (5,0) gives 2 and the centre gives -2.
float box(Vec2 p, Vec2 b) {
    Vec2 d{std::fabs(p.x) - b.x, std::fabs(p.y) - b.y};
    Vec2 o{std::max(d.x, 0.f), std::max(d.y, 0.f)};
    return o.length() + std::min(std::max(d.x, d.y), 0.f);
}
// Shrinks the box by the radius and then grows the result by it, which rounds the corners without
// changing the outer size. The radius is capped so the inner box never gets a negative half-size.
float roundBox(Vec2 p, Vec2 b, float r) {
    r = std::min({r, b.x, b.y});
    return box(p, {b.x - r, b.y - r}) - r;
}
float circle(Vec2 p, float r) { return p.length() - r; }
float segment(Vec2 p, Vec2 a, Vec2 b, float thick) {
    Vec2 pa = p - a, ba = b - a;
    // h is how far along a to b the nearest point lies, held to the ends so the stroke gets round
    // caps. The small floor avoids dividing by zero when both ends coincide.
    float h = std::clamp(Vec2::dot(pa, ba) / std::max(Vec2::dot(ba, ba), 1e-6f), 0.f, 1.f);
    return (pa - ba * h).length() - thick;
}
// A convex polygon given counter-clockwise: the largest distance outside any edge.
float convex(Vec2 p, std::initializer_list<Vec2> pts) {
    // Clockwise points would turn the normals inwards and spoil the shape. Beyond a corner the
    // result is less than the true distance, because only the edge lines are measured.
    std::vector<Vec2> v(pts);
    float d = -1e9f;
    for (size_t i = 0; i < v.size(); ++i) {
        Vec2 a = v[i], b = v[(i + 1) % v.size()];
        Vec2 e = (b - a).normalized();
        Vec2 n{e.y, -e.x};  // outward for counter-clockwise order
        d = std::max(d, Vec2::dot(p - a, n));
    }
    return d;
}
// The smaller distance wins, so a point inside either shape is inside the union.
float unite(float a, float b) { return std::min(a, b); }
// Negating the hole's distance turns it inside out; a point stays filled only if it is in the
// shape and outside the hole.
float subtract(float a, float hole) { return std::max(a, -hole); }
// Turns the sample point clockwise, so the drawn shape appears turned counter-clockwise. For an
// upward arrow, (0,1) becomes (1,0), where the right-facing arrow has its tip.
Vec2 rot90(Vec2 p, int quarterTurns) {
    for (int i = 0; i < quarterTurns; ++i) p = {p.y, -p.x};
    return p;
}

// The shaft runs from -0.75s to 0.25s and the head starts at 0.05s, so they overlap and leave no
// seam.
float arrowRight(Vec2 p, float s) {
    float shaft = box(p - Vec2{-0.25f * s, 0}, {0.5f * s, 0.16f * s});
    float head = convex(p, {{0.85f * s, 0}, {0.05f * s, 0.6f * s}, {0.05f * s, -0.6f * s}});
    return unite(shaft, head);
}


// Guns face right and are drawn in a 2:1 box: x in -1..1, y in -0.5..0.5 times k.
float gunScale(Vec2 h) { return std::min(h.x, 2.f * h.y); }
// With half-size (100,50) the scale k is 100; with (50,50) it is 50, so a gun keeps its
// proportions in a square sprite.
Vec2 at(float k, float x, float y) { return {x * k, y * k}; }
// Centre, half-size and corner radius are all fractions of k, so 0.5 for hx means a part as wide
// as k.
float part(Vec2 p, float k, float cx, float cy, float hx, float hy, float r = 0.f) {
    return roundBox(p - at(k, cx, cy), {hx * k, hy * k}, r * k);
}
// The point is turned back by the angle and tested against an upright box, so positive degrees
// tilt the part counter-clockwise. The factor converts degrees to radians.
float tilted(Vec2 p, float k, float cx, float cy, float hx, float hy, float degrees) {
    float a = degrees * 0.0174533f, c = DetMath::cos(a), sn = DetMath::sin(a);
    Vec2 q = p - at(k, cx, cy);
    return box({c * q.x + sn * q.y, -sn * q.x + c * q.y}, {hx * k, hy * k});
}
float ak47(Vec2 p, Vec2 h) {
    float k = gunScale(h);
    float d = part(p, k, 0.05f, 0.06f, 0.5f, 0.07f, 0.02f);       // receiver
    d = unite(d, part(p, k, 0.72f, 0.09f, 0.25f, 0.025f));         // barrel
    d = unite(d, part(p, k, 0.42f, 0.14f, 0.2f, 0.03f));           // gas tube
    d = unite(d, tilted(p, k, -0.67f, 0.0f, 0.22f, 0.07f, 12.f));  // stock
    d = unite(d, tilted(p, k, 0.14f, -0.17f, 0.06f, 0.17f, -22.f)); // curved magazine
    d = unite(d, tilted(p, k, -0.17f, -0.14f, 0.04f, 0.12f, 15.f)); // grip
    return d;
}
float mp5(Vec2 p, Vec2 h) {
    float k = gunScale(h);
    float d = part(p, k, 0.0f, 0.08f, 0.42f, 0.08f, 0.03f);
    d = unite(d, part(p, k, 0.52f, 0.1f, 0.14f, 0.035f));
    d = unite(d, part(p, k, -0.62f, 0.1f, 0.2f, 0.035f));          // thin stock
    d = unite(d, part(p, k, -0.8f, 0.02f, 0.035f, 0.1f));
    d = unite(d, tilted(p, k, 0.18f, -0.16f, 0.045f, 0.16f, -10.f));
    d = unite(d, tilted(p, k, -0.16f, -0.13f, 0.04f, 0.11f, 15.f));
    return d;
}
float m416(Vec2 p, Vec2 h) {
    float k = gunScale(h);
    float d = part(p, k, 0.02f, 0.06f, 0.48f, 0.08f, 0.01f);
    d = unite(d, part(p, k, 0.0f, 0.17f, 0.42f, 0.025f));          // rail
    d = unite(d, part(p, k, 0.72f, 0.07f, 0.24f, 0.025f));
    d = unite(d, part(p, k, -0.68f, 0.04f, 0.2f, 0.08f, 0.03f));   // stock
    d = unite(d, tilted(p, k, 0.12f, -0.18f, 0.055f, 0.17f, -6.f)); // straight magazine
    d = unite(d, tilted(p, k, -0.2f, -0.14f, 0.04f, 0.12f, 15.f));
    return d;
}
float shotgun(Vec2 p, Vec2 h) {
    float k = gunScale(h);
    float d = part(p, k, 0.15f, 0.08f, 0.8f, 0.035f);              // barrel
    d = unite(d, part(p, k, 0.25f, 0.0f, 0.2f, 0.05f, 0.02f));     // pump
    d = unite(d, part(p, k, -0.32f, 0.04f, 0.22f, 0.075f, 0.02f)); // receiver
    d = unite(d, tilted(p, k, -0.75f, -0.02f, 0.25f, 0.08f, 10.f)); // stock
    d = unite(d, tilted(p, k, -0.38f, -0.12f, 0.04f, 0.09f, 20.f));
    return d;
}

// Built on first use and never changed afterwards, so references and pointers into it stay valid.
// Each function receives the point relative to the centre and the half-size; those that work from
// s, the smaller half-side, keep their proportions in a sprite that is not square.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> m = {
        {"rect", [](Vec2 p, Vec2 h) { return box(p, h); }},
        {"rounded", [](Vec2 p, Vec2 h) { return roundBox(p, h, std::min(h.x, h.y) * 0.35f); }},
        {"roundedSmall", [](Vec2 p, Vec2 h) { return roundBox(p, h, std::min(h.x, h.y) * 0.15f); }},
        {"pill", [](Vec2 p, Vec2 h) { return roundBox(p, h, std::min(h.x, h.y)); }},
        {"circle", [](Vec2 p, Vec2 h) { return circle(p, std::min(h.x, h.y)); }},
        {"ring", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             // The absolute value makes a band around the circle at 0.86s, reaching 0.12s to each
             // side: from 0.74s to 0.98s, just inside the sprite.
             return std::fabs(circle(p, s * 0.86f)) - s * 0.12f;
         }},
        {"dot", [](Vec2 p, Vec2 h) { return circle(p, std::min(h.x, h.y) * 0.45f); }},
        {"crosshair", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             float d = circle(p, s * 0.12f);
             // One arm, from 0.36s to 0.88s above the centre, is tested at four quarter turns,
             // leaving a gap around the central dot.
             for (int q = 0; q < 4; ++q) d = unite(d, box(rot90(p, q) - Vec2{0, s * 0.62f}, {s * 0.06f, s * 0.26f}));
             return d;
         }},
        {"padlock", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             float body = roundBox(p - Vec2{0, -0.3f * s}, {0.72f * s, 0.56f * s}, 0.14f * s);
             Vec2 c{0, 0.28f * s};
             Vec2 q = p - c;
             float arc = std::fabs(q.length() - 0.44f * s) - 0.12f * s;
             if (q.y < 0) arc = std::fabs(std::fabs(q.x) - 0.44f * s) - 0.12f * s;  // the legs, into the body
             // A keyhole: a round opening with a slot running down from it. It is cut out after
             // the other parts are joined, so none of them can fill it again.
             float hole = unite(circle(p - Vec2{0, -0.2f * s}, 0.13f * s), box(p - Vec2{0, -0.42f * s}, {0.05f * s, 0.2f * s}));
             return subtract(unite(body, arc), hole);
         }},
        {"arrow", [](Vec2 p, Vec2 h) { return arrowRight(p, std::min(h.x, h.y)); }},
        {"arrowLeft", [](Vec2 p, Vec2 h) { return arrowRight(rot90(p, 2), std::min(h.x, h.y)); }},
        {"arrowUp", [](Vec2 p, Vec2 h) { return arrowRight(rot90(p, 1), std::min(h.x, h.y)); }},
        {"arrowDown", [](Vec2 p, Vec2 h) { return arrowRight(rot90(p, 3), std::min(h.x, h.y)); }},
        {"triangle", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             return convex(p, {{0.8f * s, 0}, {-0.55f * s, 0.8f * s}, {-0.55f * s, -0.8f * s}});
         }},
        {"pause", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             // The bars cover 0.17s to 0.53s on either side, which leaves a gap of 0.34s between
             // them.
             return unite(box(p - Vec2{-0.35f * s, 0}, {0.18f * s, 0.7f * s}), box(p - Vec2{0.35f * s, 0}, {0.18f * s, 0.7f * s}));
         }},
        {"plus", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             return unite(box(p, {0.75f * s, 0.18f * s}), box(p, {0.18f * s, 0.75f * s}));
         }},
        // Four short strokes on the diagonals, open in the middle so the aiming dot stays seen.
        {"hitMarker", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             // Starts far outside, so the first stroke united with it replaces it.
             float d = 1e9f;
             for (int q = 0; q < 4; ++q) {
                 Vec2 r = rot90(p, q);
                 d = unite(d, segment(r, {0.38f * s, 0.38f * s}, {0.9f * s, 0.9f * s}, 0.09f * s));
             }
             return d;
         }},
        // A band bowed about a point below the rectangle, thick in the middle and thinning to
        // its ends: the piece of a ring round the screen's centre that faces a blow.
        {"damageArc", [](Vec2 p, Vec2 h) {
             const float radius = 1.6f * h.x;
             // Puts the top of the circle at 0.55 of the half-height. For half-size (100,40) the
             // radius is 160 and the centre lies at y -138, so the band's midline peaks at 22.
             const Vec2 c{0.f, 0.55f * h.y - radius};
             const float along = std::clamp(std::fabs(p.x) / h.x, 0.f, 1.f);
             // This is half the band's thickness, falling from 0.42 of the half-height in the
             // middle to zero at the left and right edges.
             const float thick = 0.42f * h.y * (1.f - along * along);
             return std::fabs((p - c).length() - radius) - thick;
         }},
        {"cross", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             return unite(segment(p, {-0.6f * s, -0.6f * s}, {0.6f * s, 0.6f * s}, 0.15f * s),
                          segment(p, {-0.6f * s, 0.6f * s}, {0.6f * s, -0.6f * s}, 0.15f * s));
         }},
        {"check", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             // Both strokes share the point (-0.2s, -0.45s), where their round caps make a smooth
             // corner.
             return unite(segment(p, {-0.65f * s, 0.05f * s}, {-0.2f * s, -0.45f * s}, 0.14f * s),
                          segment(p, {-0.2f * s, -0.45f * s}, {0.7f * s, 0.55f * s}, 0.14f * s));
         }},
        {"heart", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             float l = circle(p - Vec2{-0.36f * s, 0.25f * s}, 0.42f * s);
             float r = circle(p - Vec2{0.36f * s, 0.25f * s}, 0.42f * s);
             // The triangle's flat top lies within the height of the two circles, so the three
             // pieces merge into one outline.
             float v = convex(p, {{0, -0.85f * s}, {0.74f * s, 0.08f * s}, {-0.74f * s, 0.08f * s}});
             return unite(unite(l, r), v);
         }},
        {"star", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             // Five points: the distance to the union of five thin kites.
             float d = 1e9f;
             for (int i = 0; i < 5; ++i) {
                 // Tips start straight up, a quarter turn in radians, and follow every 72 degrees.
                 // The inner corners sit 36 degrees to either side of each tip, so neighbouring
                 // kites share them.
                 float a = 1.5707963f + static_cast<float>(i) * 1.2566371f;
                 Vec2 tip{DetMath::cos(a) * 0.9f * s, DetMath::sin(a) * 0.9f * s};
                 Vec2 l{DetMath::cos(a + 0.6283185f) * 0.36f * s, DetMath::sin(a + 0.6283185f) * 0.36f * s};
                 Vec2 r{DetMath::cos(a - 0.6283185f) * 0.36f * s, DetMath::sin(a - 0.6283185f) * 0.36f * s};
                 // Tip, left corner, centre, right corner is counter-clockwise, as convex
                 // requires.
                 d = unite(d, convex(p, {tip, l, {0, 0}, r}));
             }
             // The kites meet along lines from the centre: fill the middle so no seam shows.
             return unite(d, circle(p, 0.33f * s));
         }},
        {"home", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             float roof = convex(p, {{0, 0.85f * s}, {-0.85f * s, 0.05f * s}, {0.85f * s, 0.05f * s}});
             float walls = box(p - Vec2{0, -0.4f * s}, {0.55f * s, 0.45f * s});
             // The door's bottom edge is at -0.85s, the same as the walls', so the opening reaches
             // the ground.
             float door = box(p - Vec2{0, -0.55f * s}, {0.16f * s, 0.3f * s});
             return subtract(unite(roof, walls), door);
         }},
        {"retry", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             float arc = std::fabs(circle(p, 0.6f * s)) - 0.13f * s;
             // A gap in the upper right, where the arrow head sits.
             if (p.x > 0 && p.y > 0 && p.y > p.x * 0.2f) arc = std::max(arc, 0.2f * s);
             // The head points down: its base lies on y = 0.2s, centred near the ring's radius of
             // 0.6s, and its point is at -0.25s.
             float head = convex(p, {{0.95f * s, 0.2f * s}, {0.25f * s, 0.2f * s}, {0.6f * s, -0.25f * s}});
             return unite(arc, head);
         }},
        {"bullet", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             float casing = box(p - Vec2{0, -0.3f * s}, {0.28f * s, 0.55f * s});
             float tip = unite(circle(p - Vec2{0, 0.3f * s}, 0.28f * s), box(p - Vec2{0, 0.15f * s}, {0.28f * s, 0.15f * s}));
             // The groove is wider than the casing, 0.4s against 0.28s, so it cuts right across
             // and splits the picture into two pieces.
             float groove = box(p - Vec2{0, 0.05f * s}, {0.4f * s, 0.035f * s});
             return subtract(unite(casing, tip), groove);
         }},
        {"roundLong", [](Vec2 p, Vec2 h) {
             // A slender rifle round with a bottleneck: the case narrows to the shoulder.
             float s = std::min(h.x, h.y);
             float casing = box(p - Vec2{0, -0.4f * s}, {0.2f * s, 0.5f * s});
             // Tapers the half-width from 0.2s to 0.12s, matching the case below and the neck
             // above.
             float shoulder = convex(p, {{-0.2f * s, 0.1f * s}, {0.2f * s, 0.1f * s}, {0.12f * s, 0.25f * s}, {-0.12f * s, 0.25f * s}});
             float neck = box(p - Vec2{0, 0.32f * s}, {0.12f * s, 0.08f * s});
             float tip = convex(p, {{-0.12f * s, 0.4f * s}, {0.12f * s, 0.4f * s}, {0.05f * s, 0.85f * s}, {-0.05f * s, 0.85f * s}});
             float rim = box(p - Vec2{0, -0.88f * s}, {0.22f * s, 0.04f * s});
             // Lies just above the rim, which ends at -0.84s, so the rim stays visible as a
             // separate strip.
             float groove = box(p - Vec2{0, -0.8f * s}, {0.3f * s, 0.03f * s});
             return subtract(unite(unite(casing, shoulder), unite(unite(neck, tip), rim)), groove);
         }},
        {"roundPistol", [](Vec2 p, Vec2 h) {
             // A short, stubby pistol round: a straight case and a round nose.
             float s = std::min(h.x, h.y);
             float casing = box(p - Vec2{0, -0.32f * s}, {0.3f * s, 0.32f * s});
             // The short box fills the straight part up to the circle's widest level; the circle
             // alone would narrow below it.
             float nose = unite(circle(p - Vec2{0, 0.12f * s}, 0.3f * s), box(p - Vec2{0, 0.03f * s}, {0.3f * s, 0.03f * s}));
             float groove = box(p - Vec2{0, 0.0f}, {0.4f * s, 0.03f * s});
             return subtract(unite(casing, nose), groove);
         }},
        {"ak47", ak47},
        {"mp5", mp5},
        {"m416", m416},
        {"shotgun", shotgun},
        {"shell", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             float hull = roundBox(p - Vec2{0, 0.12f * s}, {0.28f * s, 0.6f * s}, 0.06f * s);
             // The base reaches up to -0.46s and the hull down to -0.48s; the small overlap closes
             // the joint, and the base is slightly wider.
             float brass = box(p - Vec2{0, -0.62f * s}, {0.3f * s, 0.16f * s});
             return unite(hull, brass);
         }},
        {"magazine", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             float body = roundBox(p, {0.34f * s, 0.78f * s}, 0.06f * s);
             // A slot from -0.35s to 0.55s that stays inside the body, so a frame remains all
             // round.
             float window = box(p - Vec2{0, 0.1f * s}, {0.08f * s, 0.45f * s});
             return subtract(body, window);
         }},
        {"grenade", [](Vec2 p, Vec2 h) {
             float s = std::min(h.x, h.y);
             float body = circle(p - Vec2{0, -0.15f * s}, 0.62f * s);
             float cap = box(p - Vec2{0, 0.55f * s}, {0.2f * s, 0.16f * s});
             float lever = segment(p, {0.15f * s, 0.62f * s}, {0.55f * s, 0.2f * s}, 0.07f * s);
             // A thin ring beside the cap, made like the larger ring by taking the absolute
             // distance to a circle.
             float ringHole = std::fabs(circle(p - Vec2{-0.35f * s, 0.65f * s}, 0.14f * s)) - 0.045f * s;
             return unite(unite(body, cap), unite(lever, ringHole));
         }},
    };
    return m;
}

// Soft shapes are alpha ramps rather than edges.
float softCoverage(const std::string& name, Vec2 p, Vec2 half, bool& soft) {
    // The flag tells the caller whether the returned alpha counts; for any other name it is
    // cleared and the 0 means nothing.
    soft = true;
    // Full at the bottom edge, half in the middle and clear at the top. The floor of 1 on the
    // divisor guards very small sizes.
    if (name == "gradient") return std::clamp(0.5f - p.y / (2.f * std::max(half.y, 1.f)), 0.f, 1.f);
    if (name == "vignette") {
        Vec2 q{p.x / std::max(half.x, 1.f), p.y / std::max(half.y, 1.f)};
        // Clear up to 0.55 of the way out and full from 1.15. The middle of an edge, at 1, gets
        // 0.75, while the corners, at about 1.41, are full.
        return std::clamp((q.length() - 0.55f) / 0.6f, 0.f, 1.f);
    }
    if (name == "glow") {
        float r = p.length() / std::max(std::min(half.x, half.y), 1.f);
        float t = std::clamp(1.f - r, 0.f, 1.f);
        // Squaring makes the light fall off faster: halfway out the alpha is 0.25 rather than 0.5.
        return t * t;
    }
    soft = false;
    return 0.f;
}

}  // namespace

const std::vector<std::string>& Sprites::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (auto& [k, f] : shapes()) v.push_back(k);
        // These names live outside the table and must match the ones softCoverage tests for.
        for (const char* s : {"gradient", "vignette", "glow"}) v.push_back(s);
        // The order matters: exists uses a binary search on this list.
        std::sort(v.begin(), v.end());
        return v;
    }();
    return n;
}

bool Sprites::exists(const std::string& name) {
    return std::binary_search(names().begin(), names().end(), name);
}

// Gives the alpha at one point, measured from the sprite's lowest-y corner, without drawing the
// sprite.
float Sprites::coverage(const std::string& name, float px, float py, float w, float h) {
    Vec2 half{w * 0.5f, h * 0.5f};
    Vec2 p{px - half.x, py - half.y};
    bool soft = false;
    float a = softCoverage(name, p, half, soft);
    if (soft) return a;
    auto it = shapes().find(name);
    float d = it == shapes().end() ? box(p, half) : it->second(p, half);
    // Distance to alpha: half a pixel inside gives 1, on the edge 0.5, half a pixel outside 0.
    return std::clamp(0.5f - d, 0.f, 1.f);
}

// Returns RGBA bytes, lowest y first, so row 0 is the bottom of the shape. Sizes below 1 are
// raised to 1, so the buffer may be larger than width x height as passed in.
std::vector<uint8_t> Sprites::draw(const std::string& name, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    // The shape is looked up once: full-screen sprites are millions of pixels.
    auto it = shapes().find(name);
    const Shape* shape = it == shapes().end() ? nullptr : &it->second;
    Vec2 half{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
    bool soft = false;
    // Called only to set the flag; the returned alpha at the centre is not used.
    softCoverage(name, {}, half, soft);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Samples at pixel centres: a width of 4 gives -1.5, -0.5, 0.5 and 1.5, which keeps
            // symmetric shapes symmetric.
            Vec2 p{static_cast<float>(x) + 0.5f - half.x, static_cast<float>(y) + 0.5f - half.y};
            float a;
            if (soft) a = softCoverage(name, p, half, soft);
            else a = std::clamp(0.5f - (shape ? (*shape)(p, half) : box(p, half)), 0.f, 1.f);
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
            // Clear pixels are white too, so filtering between texels blends only alpha and brings
            // no dark fringe.
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = static_cast<uint8_t>(std::lround(a * 255.f));
        }
    return px;
}

}  // namespace lw
