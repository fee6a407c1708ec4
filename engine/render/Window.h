#pragma once

#include <memory>
#include <string>

#include "engine/core/Service.h"

namespace lw {

class World;

// The desktop window with its OpenGL context: a resizable, high-DPI aware window, F11 for
// full screen. It turns the platform's events into input, focus and quit requests, keeps
// the Screen size at the drawable size, and applies the game's cursor lock and visibility.
class Window : public Service {
public:
    // Throws std::runtime_error when no window can be opened.
    Window(World& world, const std::string& title, int width, int height);
    ~Window() override;

    void onPhase(FramePhase phase) override;
    // The window in the desktop's points, and its drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    int drawableWidth() const;
    int drawableHeight() const;
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    // True on an OpenGL ES context (the phones), false on desktop GL.
    bool isGles() const;
    void swap();

private:
    void pollEvents();
    void applyCursor();
    World& world_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_, height_;
    bool fullscreen_ = false;
};

}  // namespace lw
