/*
 * Raises the lists in a fixed order, down before click, ignoring positions.
 */
#include "platform/ui/event_trigger.h"

namespace pl {

void EventTrigger::OnPress(const Vector2&) {
    onPointerDown.Invoke();
    onPointerClick.Invoke();
}

void EventTrigger::OnRelease(const Vector2&, bool) { onPointerUp.Invoke(); }

}  // namespace pl
