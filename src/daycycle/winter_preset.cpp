#include "daycycle/winter_preset.h"

#include <initializer_list>
#include <vector>

namespace pl::daycycle {
namespace {

struct HourColor {
    float hour;
    Color color;
};

// Blend keys placed by clock hour, opaque throughout.
Gradient ByHour(std::initializer_list<HourColor> keys) {
    std::vector<Gradient::ColorKey> colors;
    colors.reserve(keys.size());
    for (const HourColor& k : keys) colors.push_back({k.color, k.hour / 24.f});
    return Gradient(std::move(colors), {{1.f, 0.f}, {1.f, 1.f}}, Gradient::Mode::Blend);
}

}  // namespace

LightingPreset MakeWinterPreset() {
    LightingPreset p;
    // Ambient carries the night (the sun is below the horizon from 18 to 6), so the night stays a readable
    // deep blue rather than black.
    p.AmbientColor = ByHour({
        {0.f, {0.13f, 0.17f, 0.33f}},
        {5.f, {0.14f, 0.18f, 0.36f}},
        {7.f, {0.30f, 0.37f, 0.55f}},  // cold blue dawn
        {9.f, {0.42f, 0.48f, 0.60f}},
        {12.f, {0.52f, 0.55f, 0.60f}},  // bright, nearly neutral noon
        {15.f, {0.50f, 0.48f, 0.50f}},
        {17.f, {0.50f, 0.38f, 0.36f}},  // warm evening
        {19.f, {0.22f, 0.21f, 0.38f}},  // violet dusk
        {21.f, {0.13f, 0.17f, 0.33f}},
        {24.f, {0.13f, 0.17f, 0.33f}},
    });
    // The sun's own colour; the global light's falling colour temperature (20000 K in the morning towards
    // 1000 K after 17:30) adds the blue of the morning and the orange of the evening on top.
    p.DirectionalColor = ByHour({
        {0.f, {0.05f, 0.06f, 0.12f}},
        {5.5f, {0.20f, 0.24f, 0.42f}},
        {7.f, {0.80f, 0.86f, 1.00f}},
        {9.f, {0.96f, 0.97f, 1.00f}},
        {12.f, {1.00f, 0.98f, 0.92f}},  // white noon under a still slightly cool temperature
        {15.f, {1.00f, 0.95f, 0.86f}},
        {17.f, {1.00f, 0.86f, 0.70f}},  // orange once tinted
        {18.f, {0.90f, 0.62f, 0.45f}},
        {19.f, {0.22f, 0.20f, 0.36f}},
        {24.f, {0.05f, 0.06f, 0.12f}},
    });
    // The haze towards the horizon: pale cold blue in the morning, bright at noon, orange at 16-18, deep blue
    // at night.
    p.FogColor = ByHour({
        {0.f, {0.06f, 0.08f, 0.19f}},
        {5.5f, {0.14f, 0.18f, 0.34f}},
        {7.f, {0.45f, 0.54f, 0.74f}},
        {9.f, {0.68f, 0.76f, 0.88f}},
        {12.f, {0.86f, 0.90f, 0.95f}},
        {15.f, {0.88f, 0.85f, 0.82f}},
        {17.f, {0.93f, 0.66f, 0.46f}},
        {18.5f, {0.52f, 0.34f, 0.42f}},
        {20.f, {0.12f, 0.14f, 0.29f}},
        {24.f, {0.06f, 0.08f, 0.19f}},
    });
    return p;
}

}  // namespace pl::daycycle
