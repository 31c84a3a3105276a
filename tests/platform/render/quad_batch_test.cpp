// The quad batch drawn offscreen: a rounded rect drawn in pieces shows the pixels of one rounded quad,
// and the draw order a coplanar batch chooses keeps every overlap as it was queued.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "platform/render/gl/gl_quad_batch.h"
#include "platform/render/gl/gl_render_target.h"
#include "platform/render/offscreen_gl_test.h"

namespace pl {
namespace {

constexpr int kWidth = 160, kHeight = 120;

class QuadBatch : public render_test::OffscreenGlTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        OffscreenGlTest::SetUp();
        if (IsSkipped()) return;
        batch_ = std::make_unique<GlQuadBatch>();
        ASSERT_TRUE(batch_->Init());
        target_ = std::make_unique<GlRenderTarget>();
        ASSERT_TRUE(target_->Resize(kWidth, kHeight));
    }
    void TearDown() override {
        target_.reset();
        batch_.reset();
    }

    // Clears to grey, draws what `queue` adds (in pixels, origin bottom-left) with the UI's blending, and
    // reads the pixels back.
    RgbaImage Draw(bool coplanar, const std::function<void(GlQuadBatch&)>& queue) {
        glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0.3f, 0.4f, 0.5f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        batch_->ResetStats();
        batch_->Begin(glm::ortho(0.f, float(kWidth), 0.f, float(kHeight), -1.f, 1.f), 0, coplanar);
        queue(*batch_);
        batch_->Flush();
        glDisable(GL_BLEND);
        return target_->ReadPixels();
    }
    static std::uint32_t At(const RgbaImage& img, int x, int yFromBottom) {
        return img.At(x, img.height - 1 - yFromBottom) & 0xFFFFFFu;
    }

    std::unique_ptr<GlQuadBatch> batch_;
    std::unique_ptr<GlRenderTarget> target_;
};

TEST_F(QuadBatch, ARoundedRectInPiecesShowsTheSamePixelsAsOneRoundedQuad) {
    struct Case {
        const char* name;
        Vector2 min, max;  // the shape
        float drawnTo;     // the drawn part ends here in x (a filled image); 0: all of it
        float radius;
        Color color;
    };
    const Case cases[] = {
        {"whole pixels", {10, 10}, {150, 110}, 0, 12, {0.08f, 0.12f, 0.22f, 0.94f}},
        {"between pixels", {10.3f, 9.6f}, {149.45f, 100.2f}, 0, 12, {0.9f, 0.5f, 0.1f, 0.7f}},
        {"opaque", {20.5f, 30.25f}, {120.75f, 90.5f}, 0, 7.5f, {1.f, 1.f, 1.f, 1.f}},
        {"a pill", {12, 40}, {148, 86}, 0, 23, {0.2f, 0.9f, 0.3f, 0.8f}},
        {"filled in part", {10.5f, 20}, {150, 70.5f}, 63.7f, 12, {0.9f, 0.9f, 0.2f, 0.9f}},
        {"a radius under a pixel", {15, 15}, {100, 60}, 0, 0.6f, {0.1f, 0.1f, 0.1f, 0.5f}},
        {"a circle", {40, 20}, {74, 54}, 0, 17, {1.f, 0.8f, 0.2f, 1.f}},
        {"thin", {10, 50}, {150, 53.5f}, 0, 1.75f, {0.9f, 0.2f, 0.2f, 0.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 drawnMax{c.drawnTo > 0.f ? c.drawnTo : c.max.x, c.max.y};
        const RgbaImage one = Draw(true, [&](GlQuadBatch& b) {
            b.AddRect(c.min, drawnMax, c.min, c.max, {0, 0}, {0, 0}, c.color, GlQuadBatch::Shape::Rounded, c.radius);
        });
        const RgbaImage pieces = Draw(
            true, [&](GlQuadBatch& b) { b.AddRoundedRectInPixels(c.min, drawnMax, c.min, c.max, c.color, c.radius); });
        ASSERT_EQ(one.pixels.size(), pieces.pixels.size());
        // Equal, but for a step of rounding where an edge's coverage is a half to within a float's precision.
        int worst = 0;
        for (std::size_t i = 0; i < one.pixels.size(); ++i)
            worst = std::max(worst, std::abs(one.pixels[i] - pieces.pixels[i]));
        EXPECT_LE(worst, 1);
    }
}

TEST_F(QuadBatch, QuadsDrawnTogetherKeepEveryOverlapInTheOrderQueued) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1}, cyan{0, 1, 1, 1};
    const Vector2 none{0, 0};
    auto queue = [&](GlQuadBatch& b) {
        b.AddRect({10, 10}, {50, 50}, none, none, red, GlQuadBatch::Shape::Flat);
        b.Split();
        b.AddRect({30, 30}, {70, 70}, none, none, green, GlQuadBatch::Shape::Rounded, 2.f);  // over the red
        b.Split();
        b.AddRect({60, 60}, {90, 90}, none, none, blue, GlQuadBatch::Shape::Flat);  // over the green
        b.Split();
        b.AddRect({12, 12}, {20, 20}, none, none, Color{1, 1, 1, 0.5f}, GlQuadBatch::Shape::Flat);  // half over red
        b.Split();
        b.AddRect({100, 10}, {140, 50}, none, none, yellow, GlQuadBatch::Shape::Flat);  // apart: joins the blue
        b.Split();
        b.AddRect({100, 60}, {140, 100}, none, none, cyan, GlQuadBatch::Shape::Rounded, 2.f);  // joins the green
    };
    const RgbaImage kept = Draw(false, queue);
    const std::size_t keptDraws = batch_->drawCalls();
    const RgbaImage together = Draw(true, queue);
    EXPECT_LT(batch_->drawCalls(), keptDraws);
    EXPECT_EQ(batch_->drawCalls(), 4u);  // red; green and cyan; blue and yellow; the translucent white
    EXPECT_EQ(kept.pixels, together.pixels);
    EXPECT_EQ(At(together, 40, 40), 0x00FF00u);
    EXPECT_EQ(At(together, 65, 65), 0xFF0000u);  // blue (the image is RGBA: red in the lowest byte)
    EXPECT_EQ(At(together, 25, 25), 0x0000FFu);
    const std::uint32_t blended = At(together, 15, 15);
    EXPECT_EQ(blended & 0xFFu, 0xFFu);
    EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xFFu), 128, 2);
    EXPECT_EQ(At(together, 120, 30), 0x00FFFFu);
}

}  // namespace
}  // namespace pl
