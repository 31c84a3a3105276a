#pragma once
// A test fixture base for tests that draw through the GL renderer and read the pixels back: one hidden
// Width x Height window with an OpenGL 3.3 context on SDL's offscreen video driver (EGL; llvmpipe on machines
// without a GPU), opened once per test suite and closed after it. Without such a context every test of the
// suite is skipped with the reason; a derived SetUp calls this SetUp first and returns if IsSkipped().
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/gl_window.h"

namespace pl::render_test {

template <int Width, int Height>
class OffscreenGlTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window_ = new app::GlWindow();
        app::GlWindow::Config config;
        config.width = Width;
        config.height = Height;
        config.hidden = true;
        if (!window_->Open(config)) {
            reason_ = window_->error();
            delete window_;
            window_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context: " << reason_;
    }

    static inline app::GlWindow* window_ = nullptr;
    static inline std::string reason_;
};

}  // namespace pl::render_test
