/*
 * Works out the light's colour and travel direction afresh from the current fields and transform
 * on each call, so nothing needs invalidating.
 */
#include "platform/render/light.h"

#include "platform/core/transform.h"
#include "platform/render/color_temperature.h"

namespace pl {

Color Light::finalColor() const {
    Color c = color;
    if (useColorTemperature) c = c * ColorFromTemperature(colorTemperature);
    c = c * intensity;
    c.a = 1.f;
    return c;
}

Vector3 Light::direction() const { return transform().forward(); }

}  // namespace pl
