#pragma once
// EventTrigger: event lists raised by presses on its object. A press raises onPointerDown and then
// onPointerClick in the frame the pointer goes down; releasing the pointer later raises onPointerUp. A
// programmatic press (UI::Press) raises all three at once. It catches the pointer over its rect by itself.
#include "platform/core/event.h"
#include "platform/ui/ui_element.h"

namespace pl {

class EventTrigger : public UIElement {
public:
    EventList onPointerDown;
    EventList onPointerUp;
    EventList onPointerClick;

    [[nodiscard]] bool IsRaycastTarget() const override { return true; }
    [[nodiscard]] bool IsPressHandler() const override { return true; }
    [[nodiscard]] bool IsInteractable() const override { return true; }
    void OnPress(const Vector2& position) override;
    void OnRelease(const Vector2& position, bool inside) override;
};

}  // namespace pl
