#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>

#include "engine/core/World.h"

namespace lw {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
};

Window::Window(World& world, const std::string& title, int width, int height)
    : world_(world), impl_(std::make_unique<Impl>()), width_(width), height_(height) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
        throw std::runtime_error("cannot create an OpenGL 3.3 context: " + err);
    }
    SDL_GL_SetSwapInterval(1);
}

Window::~Window() {
    if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

void Window::pollEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: world_.requestQuit(); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world_.setFocus(true);
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world_.setFocus(false);
                else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    width_ = ev.window.data1;
                    height_ = ev.window.data2;
                }
                break;
            default: break;
        }
    }
}

void Window::onPhase(FramePhase phase) {
    if (phase == FramePhase::Input) pollEvents();
    if (phase == FramePhase::Presentation) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(impl_->window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.35f, 0.42f, 0.5f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(impl_->window);
    }
}

}  // namespace lw
