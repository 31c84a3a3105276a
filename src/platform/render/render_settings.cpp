/*
 * Turns a camera distance into a fog amount under the current mode, and puts the shared static
 * settings back to their start values.
 */
#include "platform/render/render_settings.h"

#include <algorithm>
#include <cmath>

namespace pl {

float RenderSettings::FogFactor(float distance) {
    if (!fog) return 0.f;
    distance = std::max(distance, 0.f);
    float f = 0.f;
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // With start 0 and end 300, distance 75 gives 0.25. An empty or reversed span has no
            // usable ramp, so it becomes a hard step at fogEndDistance.
            f = span > 0.f ? (distance - fogStartDistance) / span : (distance >= fogEndDistance ? 1.f : 0.f);
            break;
        }
        case FogMode::Exponential:
            f = 1.f - std::exp(-fogDensity * distance);
            break;
        case FogMode::ExponentialSquared: {
            const float x = fogDensity * distance;
            // At density 0.01 and distance 100, x is 1 and the fog is about 0.63.
            f = 1.f - std::exp(-x * x);
            break;
        }
    }
    return std::clamp(f, 0.f, 1.f);
}

void RenderSettings::Reset() {
    ambientLight = {0.212f, 0.227f, 0.259f, 1.f};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.f};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.f;
    fogEndDistance = 300.f;
    sun.reset();
}

}  // namespace pl
