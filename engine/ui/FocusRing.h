#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Rect.h"

namespace lw {

class Input;
class Painter;

// Which of a screen's buttons the keyboard and the pad are on, and what they ask of it: the
// arrows or the D-pad move the focus to the nearest button that way (past the last one it
// comes round to the far side), Enter or the pad's south button press it, Escape, the back
// key or the pad's east button go back. Every menu and card the keys work shares this, so they
// all move alike.
class FocusRing {
public:
    enum class Action { None, Moved, Press, Back, Left, Right };
    enum class Way { Up, Down, Left, Right };

    int focus() const { return focus_; }
    void setFocus(int i) { focus_ = i; }

    // This frame's keys and pad over buttons at `rects` (screen pixels). With `sideways` off,
    // left and right do not move the focus but come back as Left and Right (a setting's row
    // steps with them). A focus past the end (the buttons changed) goes to the first.
    Action read(const Input& in, const std::vector<Rect>& rects, bool sideways);
    // From the focused button to the nearest one `way`, or round to the far side.
    void move(Way way, const std::vector<Rect>& rects);

    // The ring: a frame of `thickness` pixels just outside `r`.
    static void paint(Painter& p, Rect r, float thickness, Color c);

private:
    int focus_ = 0;
};

}  // namespace lw
