#pragma once

#include "engine/core/Service.h"
#include "engine/core/Vec2.h"

namespace lw {

class World;

// The size of the picture the game draws into, in pixels. The window keeps it current;
// headless runs (and worlds without services) use a fixed 1920 x 1080 so layout, hit tests
// and camera rays give the same answers in every mode.
class Screen : public Service {
public:
    static constexpr int kHeadlessWidth = 1920;
    static constexpr int kHeadlessHeight = 1080;

    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int w, int h);

    // The world's screen size, or the headless one when the world has no Screen.
    static Vec2 size(World& world);

private:
    int width_ = kHeadlessWidth;
    int height_ = kHeadlessHeight;
};

}  // namespace lw
