#pragma once
// LightingPreset: the three colour gradients of a day, an asset record that scene data authors and shares
// between scenes. Every gradient is evaluated at the fraction of the day, 0 = hour 0 and 1 = hour 24.
#include <memory>

#include "platform/render/gradient.h"

namespace pl {

class LightingPreset {
public:
    // The scene's ambient light colour.
    Gradient AmbientColor;
    // The sun light's colour (before the light's own colour temperature tint and intensity).
    Gradient DirectionalColor;
    // The fog colour.
    Gradient FogColor;
};

// Presets are shared assets: a scene holds them through this pointer and never changes them.
using LightingPresetPtr = std::shared_ptr<const LightingPreset>;

}  // namespace pl
