#pragma once

namespace lw {

class Painter;

// Something drawn over the world in screen pixels: the UI's canvases today, perhaps an ad
// card or a debug overlay tomorrow. It registers with the RenderScene; each frame the
// renderer asks every layer, in order, for its draw commands.
class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    // `scale`: output pixels per screen pixel (1 on screen, the multiplier of an enlarged
    // screenshot), so text and sprites are rasterised at the size they come out.
    virtual void paint(Painter& painter, float scale) = 0;
};

}  // namespace lw
