#pragma once
// Graphic: a UI element that draws something (an image, a text) in a colour with alpha. With raycastTarget it
// catches presses over its rect (also when fully transparent), and hands them to the nearest press handler on
// its object or above.
#include "platform/render/color.h"
#include "platform/ui/ui_element.h"

namespace pl {

class Graphic : public UIElement {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    [[nodiscard]] bool IsRaycastTarget() const override { return raycastTarget; }
};

}  // namespace pl
