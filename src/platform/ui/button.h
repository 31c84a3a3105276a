#pragma once
// Button: raises onClick when pressed (at once, in the frame the pointer goes down) while interactable.
#include "platform/core/event.h"
#include "platform/ui/selectable.h"

namespace pl {

class Button : public Selectable {
public:
    EventList onClick;

    void OnPress(const Vector2& position) override;
};

}  // namespace pl
