#pragma once
// Selectable: the base of the controls a player operates (button, toggle, slider, text input). A control
// handles presses while enabled; a non-interactable one still takes them (so they do not reach what lies
// behind it through a graphic of its object) but does nothing. Only interactable controls catch the pointer
// on their own, without a graphic.
#include "platform/ui/ui_element.h"

namespace pl {

class Selectable : public UIElement {
public:
    bool interactable = true;

    [[nodiscard]] bool IsRaycastTarget() const override { return interactable; }
    [[nodiscard]] bool IsPressHandler() const override { return true; }
    [[nodiscard]] bool IsInteractable() const override { return interactable; }
};

}  // namespace pl
