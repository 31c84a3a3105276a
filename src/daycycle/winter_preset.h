#pragma once
// The game's winter day: a cold blue dawn, a bright white noon, a warm orange evening from 16 to 18 and a deep
// blue night. Tuned for a sun light that also serves as the day cycle's global light with its colour
// temperature in use: the gradient gives the sun its brightness and a mild warmth, the falling colour
// temperature gives the stronger cold-to-warm hue.
#include "daycycle/lighting_preset.h"

namespace pl::daycycle {

// A fresh preset each call; wrap it once (std::make_shared) and share it between scenes.
[[nodiscard]] LightingPreset MakeWinterPreset();

}  // namespace pl::daycycle
