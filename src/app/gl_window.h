#pragma once
// GlWindow: an SDL2 window with an OpenGL 3.3 core context (through libepoxy), made current on open, with
// vsync off (the host paces frames itself). High-DPI aware: the drawable may have more pixels than the
// window has points. Hidden windows serve screenshots, benchmarks and tests, which draw into their own
// offscreen targets. With `offscreenFallback`, a machine without a display (no X or Wayland server) retries
// with SDL's offscreen video driver (EGL, e.g. Mesa's llvmpipe).
#include <cstdint>
#include <string>

namespace pl::app {

class GlWindow {
public:
    struct Config {
        std::string title = "Powderline";
        int width = 1280;
        int height = 720;
        bool hidden = false;
        bool resizable = true;
        bool offscreenFallback = false;
    };

    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // False with error() set when SDL's video, the window or a 3.3 core context cannot be had.
    bool Open(const Config& config);
    [[nodiscard]] bool isOpen() const { return context_ != nullptr; }
    [[nodiscard]] const std::string& error() const { return error_; }

    // The SDL_Window* (opaque here so that users need no SDL headers).
    [[nodiscard]] void* sdlWindow() const { return window_; }
    [[nodiscard]] std::uint32_t windowId() const;
    // Size of the GL drawable in pixels, and of the window in points (mouse coordinates).
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;

    void Swap();
    // Hands the queued GL work to the GPU without waiting (what a swap does), and waits for all of it.
    static void Flush();
    static void Finish();
    // A fence after the GL work queued so far (flushed, so that it starts), and a wait for one that also
    // deletes it; null waits for nothing.
    [[nodiscard]] static void* Fence();
    static void WaitFence(void* fence);
    // GL_RENDERER and GL_VERSION of the context, and the SDL video driver in use.
    [[nodiscard]] std::string description() const;

private:
    void Close();

    void* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlVideo_ = false;
    std::string error_;
};

}  // namespace pl::app
