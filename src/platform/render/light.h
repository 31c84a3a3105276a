#pragma once
// Light: a light source that the renderer draws with. A directional light shines along its transform's +z from
// infinitely far away; point and spot lights sit at the transform's position (a spot light also shines along
// +z within spotAngle). Intensity multiplies the colour.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/color.h"

namespace pl {

class Light final : public Component {
public:
    enum class Type { Directional, Point, Spot };

    Type type = Type::Directional;
    Color color = Color::white();
    float intensity = 1.f;
    // World units, point and spot lights only.
    float range = 10.f;
    // Full cone angle in degrees, spot lights only.
    float spotAngle = 30.f;
    // Kelvin; tints the colour only while useColorTemperature is set (see ColorFromTemperature).
    float colorTemperature = 6570.f;
    bool useColorTemperature = false;
    // Whether this light casts shadows (the pipeline's shadow settings decide how far and how sharp).
    bool shadows = true;

    // The colour the renderer lights with: color x the temperature's tint (when in use) x intensity; alpha 1.
    [[nodiscard]] Color finalColor() const;
    // The direction the light travels in world space (its transform's forward).
    [[nodiscard]] Vector3 direction() const;

    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
