#pragma once
// The colour of a black-body light source at a temperature in kelvin, for the renderer to tint lights whose
// colour temperature is in use.
#include "platform/render/color.h"

namespace pl {

// Normalised so that the brightest channel is 1 (alpha 1). Temperatures are held in [1000, 40000] K; about
// 6600 K gives white, lower values go towards orange-red, higher towards blue. A smooth fit to the Planckian
// locus (Tanner Helland's approximation), good to a few percent per channel.
[[nodiscard]] Color ColorFromTemperature(float kelvin);

}  // namespace pl
