#pragma once
// The settings screen: a modal screen on a canvas of its own, drawn over every other canvas of its scene. A
// dimming layer "SettingsScreen" fills the screen and takes every press that misses the panel, so nothing
// beneath is pressable while it is open. The panel "SettingsPanel" holds three columns: the labels, the
// controls (the four render-scale presets, the render-scale slider, the shadows toggle, the shadow-detail
// slider, the steering and swipe sliders) and each slider's value ("<Slider>Value"); "SaveSettingsButton"
// saves and closes. The SettingsManager lives on "SettingsManager".
#include "platform/core/scene.h"

namespace pl::scenes {

// Places the screen (closed) and returns its root object; `openButton`, when given, opens and closes it.
GameObject& BuildSettingsScreen(Scene& s, GameObject* openButton, int sortingOrder = 100);

}  // namespace pl::scenes
