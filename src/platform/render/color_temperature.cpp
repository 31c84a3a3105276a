/*
 * Evaluates a fitted curve per channel, in hundreds of kelvin, then scales to 0..1. The fit splits
 * at 66: red is full up to there, blue above it.
 */
#include "platform/render/color_temperature.h"

#include <algorithm>
#include <cmath>

namespace pl {

Color ColorFromTemperature(float kelvin) {
    // Clamping would let NaN through, so non-finite input becomes the white point first.
    if (!std::isfinite(kelvin)) kelvin = 6600.f;
    const double t = std::clamp(static_cast<double>(kelvin), 1000.0, 40000.0) / 100.0;
    double r, g, b;
    if (t <= 66.0) {
        r = 255.0;
        g = 99.4708025861 * std::log(t) - 161.1195681661;
        // The cut-off also keeps the logarithm away from t = 10, where its argument is 0.
        b = t <= 19.0 ? 0.0 : 138.5177312231 * std::log(t - 10.0) - 305.0447927307;
    } else {
        r = 329.698727446 * std::pow(t - 60.0, -0.1332047592);
        g = 288.1221695283 * std::pow(t - 60.0, -0.0755148492);
        b = 255.0;
    }
    auto channel = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 255.0) / 255.0); };
    Color c{channel(r), channel(g), channel(b), 1.f};
    const float peak = std::max({c.r, c.g, c.b});
    if (peak > 0.f) c = Color{c.r / peak, c.g / peak, c.b / peak, 1.f};
    return c;
}

}  // namespace pl
