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

class GameObject;

// Whether a graphic on `go` is drawn in the disabled tint: the control it belongs to takes no press. That control
// is the press handler on `go` or, when `go` has none, on the nearest object above it below its canvas (a
// button's label); it takes no press when none of its handlers is both enabled and interactable. A slider that
// takes no press is a gauge: only graphics on its own object are dimmed, its fill and handle keep their colours.
[[nodiscard]] bool DrawnDisabled(const GameObject& go);

}  // namespace pl
