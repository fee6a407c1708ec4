/*
 * Moves a focus index over a list of button rectangles and turns one frame of keys and pad into an
 * Action. The caller passes the rectangles afresh on each call, so focus_ is just an index into
 * them and is checked against their count before use. read() handles going back first, then the
 * directions through move(), then the press.
 */
#include "engine/ui/FocusRing.h"

#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/render/CardPainter.h"

namespace lw {

namespace {

Vec2 centre(Rect r) { return (r.min + r.max) * 0.5f; }

Vec2 direction(FocusRing::Way way) {
    switch (way) {
        case FocusRing::Way::Up: return {0.f, 1.f};  // screen pixels grow upwards
        case FocusRing::Way::Down: return {0.f, -1.f};
        case FocusRing::Way::Left: return {-1.f, 0.f};
        case FocusRing::Way::Right: return {1.f, 0.f};
    }
    return {};
}

}  // namespace

void FocusRing::move(Way way, const std::vector<Rect>& rects) {
    const int n = static_cast<int>(rects.size());
    if (n == 0) return;
    // With no valid focus to start from, the first move lands on button 0 whatever its direction.
    if (focus_ < 0 || focus_ >= n) {
        focus_ = 0;
        return;
    }
    const Rect here = rects[static_cast<size_t>(focus_)];
    const Vec2 d = direction(way), from = centre(here);
    const bool sideways = d.y == 0.f;
    // Ahead: the nearest of those level with this one (sharing some of its height for left and
    // right, of its width for up and down), else the nearest, a step across counting double so
    // a column is kept.
    // None ahead: round to the one furthest back, the nearest across; none either way (left
    // in a column): it stays.
    int best = -1, wrap = -1;
    float bestScore = std::numeric_limits<float>::max(), wrapAlong = 0.f, wrapAcross = 0.f;
    for (int i = 0; i < n; ++i) {
        if (i == focus_) continue;
        const Vec2 delta = centre(rects[static_cast<size_t>(i)]) - from;
        // along is the distance in the direction asked for, negative when behind; across is the
        // distance to the side of that line.
        const float along = delta.x * d.x + delta.y * d.y;
        const float across = std::fabs(delta.x * d.y - delta.y * d.x);
        if (along > 0.5f) {
            const Rect r = rects[static_cast<size_t>(i)];
            const bool level = sideways ? r.min.y < here.max.y && r.max.y > here.min.y : r.min.x < here.max.x && r.max.x > here.min.x;
            // The 1e6 puts any level button before the others at screen distances: one 300 ahead
            // and straight in line scores 300, while one 100 ahead and 100 across that is not
            // level scores 1000300.
            if (const float score = (level ? 0.f : 1e6f) + along + 2.f * across; score < bestScore) {
                bestScore = score;
                best = i;
            }
        } else if (along < -0.5f &&
                   (wrap < 0 || along < wrapAlong - 0.5f || (along < wrapAlong + 0.5f && across < wrapAcross))) {
            // Taken when more than half a pixel further back, or about as far back and nearer
            // across. Down from the bottom of a grid so reaches the top row in the same column.
            wrap = i;
            wrapAlong = along;
            wrapAcross = across;
        }
    }
    if (best >= 0) focus_ = best;
    else if (wrap >= 0) focus_ = wrap;
}

FocusRing::Action FocusRing::read(const Input& in, const std::vector<Rect>& rects, bool sideways) {
    const int n = static_cast<int>(rects.size());
    if (focus_ < 0 || focus_ >= n) focus_ = 0;
    // Tested before the empty list returns, so a screen without buttons can still be left.
    if (in.getKeyDown(KeyCode::Escape) || in.getKeyDown(KeyCode::Back) || in.getPadButtonDown(GamepadButton::East))
        return Action::Back;
    if (n == 0) return Action::None;
    Action done = Action::None;
    const auto way = [&](KeyCode key, GamepadButton pad, Way w) {
        if (!in.getKeyDown(key) && !in.getPadButtonDown(pad)) return;
        if (!sideways && (w == Way::Left || w == Way::Right)) {
            done = w == Way::Left ? Action::Left : Action::Right;
            return;
        }
        move(w, rects);
        done = Action::Moved;
    };
    way(KeyCode::UpArrow, GamepadButton::DPadUp, Way::Up);
    way(KeyCode::DownArrow, GamepadButton::DPadDown, Way::Down);
    way(KeyCode::LeftArrow, GamepadButton::DPadLeft, Way::Left);
    way(KeyCode::RightArrow, GamepadButton::DPadRight, Way::Right);
    // A frame that moved or stepped does not press as well; the press would land on a button just
    // reached.
    if (done != Action::None) return done;
    if (in.getKeyDown(KeyCode::Return) || in.getPadButtonDown(GamepadButton::South)) return Action::Press;
    return Action::None;
}

void FocusRing::paint(Painter& p, Rect r, float t, Color c) {
    // The top and bottom strips include the corners and the side strips stop at r's height, so
    // nothing overlaps and a translucent colour stays even.
    CardPainter::quad(p, {{r.min.x - t, r.max.y}, {r.max.x + t, r.max.y + t}}, "rect", c);
    CardPainter::quad(p, {{r.min.x - t, r.min.y - t}, {r.max.x + t, r.min.y}}, "rect", c);
    CardPainter::quad(p, {{r.min.x - t, r.min.y}, {r.min.x, r.max.y}}, "rect", c);
    CardPainter::quad(p, {{r.max.x, r.min.y}, {r.max.x + t, r.max.y}}, "rect", c);
}

}  // namespace lw
