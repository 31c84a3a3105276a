// Gradient and curve evaluation, including times outside their range.
#include <gtest/gtest.h>

#include "platform/render/curve.h"
#include "platform/render/gradient.h"

namespace pl {
namespace {

void ExpectColor(const Color& got, const Color& want, float t) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << "t=" << t;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << "t=" << t;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << "t=" << t;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << "t=" << t;
}

// The colour and the alpha run on separate keys. At 0.5 the colour is halfway from red at 0.2 to
// blue at 0.8 while the alpha is 0.5; at 0.1 the colour is still the first key's red, but the
// alpha has already fallen to 0.9.
TEST(Gradient, BlendsBetweenKeysAndHoldsOutsideThem) {
    // Keys deliberately unsorted: red at 0.2, blue at 0.8; alpha 1 at 0, 0 at 1.
    const Gradient g({{Color::blue(), 0.8f}, {Color::red(), 0.2f}}, {{1.f, 0.f}, {0.f, 1.f}});
    const struct {
        float t;
        Color want;
    } cases[] = {
        {-1.f, {1, 0, 0, 1}},                                                         // held at 0
        {0.1f, {1, 0, 0, 0.9f}},                                                      // before the first colour key
        {0.5f, {0.5f, 0, 0.5f, 0.5f}}, {0.8f, {0, 0, 1, 0.2f}}, {3.f, {0, 0, 1, 0}},  // held at 1
    };
    for (const auto& c : cases) ExpectColor(g.Evaluate(c.t), c.want, c.t);
}

// A time takes the colour of the first key at or after it, so 0.25 is still red and 0.26 already
// green. Past 0.75 the last key holds.
TEST(Gradient, FixedModeStepsAtKeysAndEmptyIsWhite) {
    Gradient g({{Color::red(), 0.25f}, {Color::green(), 0.75f}}, {}, Gradient::Mode::Fixed);
    const struct {
        float t;
        Color want;
    } cases[] = {{0.1f, Color::red()}, {0.25f, Color::red()}, {0.26f, Color::green()}, {0.9f, Color::green()}};
    for (const auto& c : cases) ExpectColor(g.Evaluate(c.t), c.want, c.t);
    ExpectColor(Gradient().Evaluate(0.4f), Color::white(), 0.4f);
}

TEST(Curve, EvaluatesLinearAndSmoothSegmentsAndClampsAtTheEnds) {
    // The arguments are time, value, time, value. At 0.25 the smoothstep gives 3 * 0.0625 - 2 *
    // 0.015625 = 0.15625.
    const Curve ease = Curve::EaseInOut(0, 0, 1, 1);
    Curve steps({{0, 0}, {1, 10}, {3, 0}}, Curve::Interpolation::Linear);
    Curve through({{0, 0}, {1, 10}, {3, 0}});
    // Tangents may bend the segments, but the curve must still pass through its keys, which the
    // row at time 1 checks.
    through.SmoothTangents();
    const struct {
        const char* name;
        const Curve* curve;
        float t, want;
    } cases[] = {
        {"ease start", &ease, 0.f, 0.f},
        {"ease quarter", &ease, 0.25f, 0.15625f},  // smoothstep
        {"ease half", &ease, 0.5f, 0.5f},
        {"ease before", &ease, -2.f, 0.f},
        {"ease after", &ease, 5.f, 1.f},
        {"linear rise", &steps, 0.5f, 5.f},
        {"linear fall", &steps, 2.f, 5.f},
        {"linear after", &steps, 9.f, 0.f},
        {"smooth hits its key", &through, 1.f, 10.f},
        {"linear factory", nullptr, 0.5f, 3.f},
    };
    // Used for the row whose curve is null: halfway from 2 to 4 is 3.
    const Curve line = Curve::Linear(0, 2, 1, 4);
    for (const auto& c : cases) EXPECT_NEAR((c.curve ? *c.curve : line).Evaluate(c.t), c.want, 1e-5f) << c.name;
    EXPECT_FLOAT_EQ(Curve().Evaluate(3.f), 0.f);
    // A key at an existing time replaces it.
    steps.AddKey(1, 20);
    // The curve had three keys before the call, so a fourth would mean the new key was put beside
    // the old one.
    EXPECT_EQ(steps.length(), 3u);
    EXPECT_FLOAT_EQ(steps.Evaluate(1.f), 20.f);
}

}  // namespace
}  // namespace pl
