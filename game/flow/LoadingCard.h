#pragma once

#include "engine/core/Service.h"
#include "engine/render/ScreenLayer.h"

namespace lw {

class World;

// What the window shows while it prepares a new scene (the renderer's loading frames): the
// menus' loading indicator, a spinner and "Loading…" at the lower right, on a bare
// background. The spinner turns by the real time the load has taken, since no game frame
// (and no game clock) moves during those frames. Nothing of it is game state.
class LoadingCard : public Service, public ScreenLayer {
public:
    explicit LoadingCard(World& world);
    ~LoadingCard() override;

    void paint(Painter& painter, float scale) override;

    // Of the frames painted so far: how many, and the spinner's turn on the last one
    // (degrees counter-clockwise; it turns clockwise).
    int paints() const { return paints_; }
    float lastAngle() const { return lastAngle_; }

    // The same speed as the menus' spinner: degrees a second.
    static constexpr float kSpinSpeed = 270.f;

private:
    World& world_;
    int paints_ = 0;
    float lastAngle_ = 0.f;
};

}  // namespace lw
