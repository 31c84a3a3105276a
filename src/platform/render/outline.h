#pragma once
// Outline: while enabled (on an active object), the renderer draws an outline of `width` pixels in `color`
// around every mesh renderer of its object and the object's children.
#include "platform/core/component.h"
#include "platform/render/color.h"

namespace pl {

class Outline final : public Component {
public:
    Color color = Color::white();
    // Screen pixels at render scale 1; held in [0, 10] by the renderer.
    float width = 2.f;

    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
