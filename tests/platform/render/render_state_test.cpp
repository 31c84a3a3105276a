// Process-wide render settings: the pipeline's held ranges, fog, and light colours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/color_temperature.h"
#include "platform/render/light.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_settings.h"

namespace pl {
namespace {

// These settings are static and outlive a test, so they are reset before it, to start from the
// defaults, and after it, to leave nothing for others.
class RenderState : public testing::Test {
protected:
    void SetUp() override {
        RenderPipeline::Reset();
        RenderSettings::Reset();
    }
    void TearDown() override {
        RenderPipeline::Reset();
        RenderSettings::Reset();
    }
};

TEST_F(RenderState, RenderScaleIsHeldWithinItsRange) {
    // The order of the rows matters: the NaN row expects the 0.1 that the row before it left
    // behind.
    const struct {
        float set, want;
    } cases[] = {{3.f, 2.f},
                 {2.f, 2.f},
                 {0.3f, 0.3f},
                 {0.1f, 0.1f},
                 {0.05f, 0.1f},
                 {-1.f, 0.1f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.1f}};  // refused: the last value stays
    for (const auto& c : cases) {
        RenderPipeline::SetRenderScale(c.set);
        EXPECT_FLOAT_EQ(RenderPipeline::renderScale(), c.want) << c.set;
    }
}

TEST_F(RenderState, ShadowMapResolutionIsAPowerOfTwoInRange) {
    // The size goes to the nearest power of two by ratio, not by difference, and is then held
    // between 256 and 4096. The border between 256 and 512 is 256 * sqrt(2) = 362.04, so 362 goes
    // down and 363 up; likewise 2800 lies below 2896.3 and 3000 above it.
    const struct {
        int set, want;
    } cases[] = {{256, 256}, {512, 512}, {1024, 1024}, {2048, 2048}, {4096, 4096}, {100, 256},
                 {362, 256}, {363, 512}, {3000, 4096}, {2800, 2048}, {9000, 4096}, {-5, 256}};
    for (const auto& c : cases) {
        RenderPipeline::SetMainLightShadowmapResolution(c.set);
        EXPECT_EQ(RenderPipeline::mainLightShadowmapResolution(), c.want) << c.set;
    }
}

TEST_F(RenderState, ShadowDistanceZeroTurnsShadowsOff) {
    RenderPipeline::SetShadowDistance(120.f);
    EXPECT_TRUE(RenderPipeline::shadowsActive());
    // A negative distance is held at 0, and 0 means no shadows.
    RenderPipeline::SetShadowDistance(-4.f);
    EXPECT_FLOAT_EQ(RenderPipeline::shadowDistance(), 0.f);
    EXPECT_FALSE(RenderPipeline::shadowsActive());
}

TEST_F(RenderState, FogFactorFollowsTheMode) {
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(100.f), 0.f);  // fog off
    RenderSettings::fog = true;
    RenderSettings::fogMode = RenderSettings::FogMode::Linear;
    RenderSettings::fogStartDistance = 10.f;
    RenderSettings::fogEndDistance = 110.f;
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(5.f), 0.f);
    // Linear fog is the share of the way from start to end: (60 - 10) / (110 - 10) = 0.5.
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(60.f), 0.5f);
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(500.f), 1.f);
    RenderSettings::fogMode = RenderSettings::FogMode::Exponential;
    RenderSettings::fogDensity = 0.1f;
    // The exponent is density times distance, 0.1 * 10 = 1, which gives a factor of about 0.632.
    EXPECT_NEAR(RenderSettings::FogFactor(10.f), 1.f - std::exp(-1.f), 1e-6f);
}

TEST_F(RenderState, ColourTemperatureRunsFromRedThroughWhiteToBlue) {
    const Color warm = ColorFromTemperature(1000.f);
    EXPECT_FLOAT_EQ(warm.r, 1.f);
    EXPECT_LT(warm.g, 0.4f);
    EXPECT_FLOAT_EQ(warm.b, 0.f);
    const Color neutral = ColorFromTemperature(6600.f);
    EXPECT_GT(std::min({neutral.r, neutral.g, neutral.b}), 0.95f);
    const Color cold = ColorFromTemperature(20000.f);
    EXPECT_FLOAT_EQ(cold.b, 1.f);
    EXPECT_LT(cold.r, 0.8f);
    EXPECT_EQ(ColorFromTemperature(500.f), warm);  // held at 1000 K

    Light light;
    light.color = {1.f, 0.5f, 0.5f, 0.3f};
    light.intensity = 2.f;
    // The intensity multiplies the colour channels, which may exceed 1, while the light's own
    // alpha of 0.3 is replaced by 1.
    EXPECT_EQ(light.finalColor(), (Color{2.f, 1.f, 1.f, 1.f}));
    light.useColorTemperature = true;
    light.colorTemperature = 1000.f;
    // The tint at 1000 K has no blue, so nothing is left of the light's own blue.
    EXPECT_FLOAT_EQ(light.finalColor().b, 0.f);
}

}  // namespace
}  // namespace pl
