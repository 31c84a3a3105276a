#pragma once
// GlRenderTarget: an offscreen framebuffer with an RGBA8 colour texture and a 24-bit depth / 8-bit stencil
// buffer. The renderer draws the 3D view into one at the render scale; hosts without a window (screenshots,
// benchmarks, tests) draw the whole frame into one. Needs a current GL context for every call, including
// destruction.
#include "platform/render/gl/png_file.h"

namespace pl {

class GlRenderTarget {
public:
    GlRenderTarget() = default;
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    // (Re)allocates at the size when it differs (sizes below 1 become 1); false (logged) when the
    // framebuffer is incomplete.
    bool Resize(int width, int height);
    [[nodiscard]] unsigned framebuffer() const { return fbo_; }
    [[nodiscard]] unsigned colorTexture() const { return color_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    // The colour buffer, top row first (waits for the GPU).
    [[nodiscard]] RgbaImage ReadPixels() const;

private:
    void Release();

    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

// Reads the colour of `framebuffer` (0: the window's) in the region (0, 0, width, height), top row first.
[[nodiscard]] RgbaImage ReadFramebuffer(unsigned framebuffer, int width, int height);

}  // namespace pl
