/*
 * Turns a press into onClick, ignoring where it landed.
 */
#include "platform/ui/button.h"

namespace pl {

void Button::OnPress(const Vector2&) { onClick.Invoke(); }

}  // namespace pl
