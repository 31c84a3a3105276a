/*
 * Keeps an on/off state and its graphic in step: presses and setters go through Set, which
 * refreshes the graphic first, so listeners already see the new look.
 */
#include "platform/ui/toggle.h"

namespace pl {

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) {
        UpdateGraphic();
        return;
    }
    isOn_ = on;
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() const {
    if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::OnPress(const Vector2&) { SetIsOn(!isOn_); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

}  // namespace pl
