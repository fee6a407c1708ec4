#include "engine/render/Window.h"

#include <SDL.h>
#include "engine/render/Gl.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Screen.h"

namespace lw {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<SdlInput> input;
    // The cursor state last given to SDL, not the one the game wants; applyCursor compares the two
    // and calls SDL only on a change.
    bool cursorLocked = false;
    bool cursorVisible = true;
};

Window::Window(World& world, const std::string& title, int width, int height)
    : world_(world), impl_(std::make_unique<Impl>()), width_(width), height_(height) {
    // Fingers stay fingers and the mouse stays the mouse; the game decides when one stands
    // in for the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
#if defined(LW_GLES_ONLY)
    // A phone: OpenGL ES 3.0, the whole screen, landscape either way up, and the back
    // button the game's (it steps back; untrapped, the activity would just close).
    const bool es = true, phone = true;
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
#else
    // LW_GLES=1 asks for the phones' OpenGL ES 3.0 on the desktop, to try that path here.
    const char* gles = std::getenv("LW_GLES");
    const bool es = gles && std::string(gles) == "1", phone = false;
#endif
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // On a phone the window is the screen, whatever size was asked for.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                         (phone ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE);
    impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!impl_->window) {
        std::string err = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + err);
    }
    impl_->gl = SDL_GL_CreateContext(impl_->window);
    if (!impl_->gl) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        SDL_Quit();
        throw std::runtime_error(std::string(es ? "cannot create an OpenGL ES 3.0 context: " : "cannot create an OpenGL 3.3 context: ") + err);
    }
    SDL_GL_SetSwapInterval(1);
    impl_->input = std::make_unique<SdlInput>(Input::of(world_));
    SDL_GetWindowSize(impl_->window, &width_, &height_);
    if (Screen* s = world_.service<Screen>()) s->setSize(drawableWidth(), drawableHeight());
}

Window::~Window() {
    impl_->input.reset();  // it closes its haptics while SDL is still up
    if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

bool Window::isGles() const { return !desktopGl(); }

void Window::setFullscreen(bool on) {
    // fullscreen_ changes only when SDL accepts the switch, so the F11 toggle keeps starting from
    // the real state.
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    else world_.log().warning(std::string("[Window] cannot switch full screen: ") + SDL_GetError());
}

void Window::swap() { SDL_GL_SwapWindow(impl_->window); }

void Window::pollEvents() {
    SDL_Event ev;
    int dw = drawableWidth(), dh = drawableHeight();
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_KEYDOWN && ev.key.keysym.scancode == SDL_SCANCODE_F11 && !ev.key.repeat)
            setFullscreen(!fullscreen_);
        if (impl_->input->handle(ev, width_, height_, dw, dh)) continue;
        switch (ev.type) {
            case SDL_QUIT: world_.requestQuit(); break;
            // A phone's activity: paused when it leaves the screen, resumed when it returns,
            // and possibly killed without another frame.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: world_.suspend(); break;
            case SDL_APP_DIDENTERFOREGROUND: world_.resume(); break;
            case SDL_APP_TERMINATING: world_.terminate(); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world_.setFocus(true);
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world_.setFocus(false);
                else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    width_ = ev.window.data1;
                    height_ = ev.window.data2;
                    dw = drawableWidth();
                    dh = drawableHeight();
                }
                break;
            default: break;
        }
    }
    if (Screen* s = world_.service<Screen>()) s->setSize(dw, dh);
}

void Window::applyCursor() {
    const Input& in = Input::of(world_);
    if (in.cursorLocked() != impl_->cursorLocked) {
        impl_->cursorLocked = in.cursorLocked();
        // Relative mode keeps the pointer in the window and reports motion without limits,
        // which is what mouse look needs.
        SDL_SetRelativeMouseMode(impl_->cursorLocked ? SDL_TRUE : SDL_FALSE);
    }
    bool visible = in.cursorVisible() && !impl_->cursorLocked;
    if (visible != impl_->cursorVisible) {
        impl_->cursorVisible = visible;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

void Window::onPhase(FramePhase phase) {
    if (phase == FramePhase::Input) pollEvents();
    // After the game's frame: its cursor wishes take effect before the next events.
    if (phase == FramePhase::EndOfFrame) applyCursor();
}

}  // namespace lw
