#pragma once

#include <memory>
#include <string>

#include "engine/core/Service.h"

namespace lw {

class World;

// The desktop window with its OpenGL context; it turns the platform's events into input,
// focus and quit requests, and presents each frame.
class Window : public Service {
public:
    // Throws std::runtime_error when no window can be opened.
    Window(World& world, const std::string& title, int width, int height);
    ~Window() override;

    void onPhase(FramePhase phase) override;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void pollEvents();
    World& world_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_, height_;
};

}  // namespace lw
