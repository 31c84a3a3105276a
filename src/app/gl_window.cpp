/*
 * Owns SDL's video subsystem, one window and its GL context, and gives them up together. Open
 * makes one attempt with the current video driver and, if allowed, a second with the offscreen
 * one, calling Close in between so that the second starts from nothing. The swap and size calls go
 * through this window, while the flush, finish and fence calls act on whichever GL context is
 * current on the calling thread.
 */
#include "app/gl_window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace pl::app {
namespace {

// The hints come before SDL_InitSubSystem because SDL reads the signal handler hint while it
// starts up.
bool InitVideo(std::string& error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the host handles SIGINT/SIGTERM itself
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as finger events only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // and the mouse never as touches
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

GlWindow::~GlWindow() { Close(); }

// Each handle is checked and then nulled, so this may run after a partly failed attempt or twice
// in a row. The context goes before its window, and the subsystem last.
void GlWindow::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    context_ = nullptr;
    window_ = nullptr;
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlVideo_ = false;
}

bool GlWindow::Open(const Config& config) {
    Close();
    error_.clear();
    auto attempt = [&]() -> bool {
        if (!InitVideo(error_)) return false;
        // Set as soon as the start succeeds, so that Close balances it even when the window or the
        // context fails.
        sdlVideo_ = true;
        // GL attributes are global to SDL and are read when the window and context are created, so
        // they are reset and set before both.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
        flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        SDL_Window* w = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         config.width, config.height, flags);
        if (!w) {
            error_ = std::string("no window: ") + SDL_GetError();
            return false;
        }
        window_ = w;
        SDL_GLContext c = SDL_GL_CreateContext(w);
        if (!c) {
            error_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
            return false;
        }
        context_ = c;
        // epoxy reports the version as major times ten plus minor, so 3.3 is 33 and 3.2, as 32, is
        // refused. It needs the context that SDL_GL_CreateContext has just made current.
        if (epoxy_gl_version() < 33) {
            error_ = "the OpenGL context is older than 3.3";
            return false;
        }
        SDL_GL_SetSwapInterval(0);
        return true;
    };
    if (attempt()) return true;
    // Copied because the second attempt overwrites error_. If both fail, the message carries both
    // reasons.
    const std::string first = error_;
    Close();
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // No second try when the environment already chose the offscreen driver, as it would only
    // repeat the first.
    if (config.offscreenFallback && !(driver && std::string(driver) == "offscreen")) {
        // This changes the environment of the whole process, so later windows use the offscreen
        // driver too.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (attempt()) return true;
        error_ = first + "; offscreen: " + error_;
        Close();
    }
    return false;
}

std::uint32_t GlWindow::windowId() const { return window_ ? SDL_GetWindowID(static_cast<SDL_Window*>(window_)) : 0; }

void GlWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void GlWindow::WindowSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void GlWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void GlWindow::Flush() { glFlush(); }

void GlWindow::Finish() { glFinish(); }

void* GlWindow::Fence() {
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    return fence;
}

// Takes ownership of the fence: it is deleted here and must not be used again.
void GlWindow::WaitFence(void* fence) {
    if (!fence) return;
    auto* sync = static_cast<GLsync>(fence);
    // Each wait lasts up to one second and repeats only on a timeout. A failed wait ends the loop
    // as a signalled fence does.
    while (glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000) == GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(sync);
}

std::string GlWindow::description() const {
    if (!context_) return "no context";
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?") + ", SDL video " +
           (driver ? driver : "?");
}

}  // namespace pl::app
