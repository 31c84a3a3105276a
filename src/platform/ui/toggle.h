#pragma once
// Toggle: an on/off control. A press flips it while interactable. Setting the state from code raises
// onValueChanged with the new state as a player's change would, but only when the state changes;
// SetIsOnWithoutNotify changes it silently. `graphic` (the check mark), when set, is enabled exactly while the
// toggle is on.
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/value_event.h"

namespace pl {

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    ValueEvent<bool> onValueChanged;

    [[nodiscard]] bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPress(const Vector2& position) override;
    void OnEnable() override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic() const;

    bool isOn_ = true;
};

}  // namespace pl
