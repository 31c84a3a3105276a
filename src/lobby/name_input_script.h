#pragma once
// NameInputScript: asks for the player's name once. CheckName tells whether "Name" is saved; ConfirmName
// saves the typed text as it stands.
#include "platform/core/event.h"
#include "platform/ui/text.h"

namespace pl {

class NameInputScript : public Component {
public:
    // The element showing the typed name; its text is what gets saved.
    Ref<Text> nameInput;
    EventList OnHasName;
    EventList OnNeedName;
    EventList OnNameConfirm;

    [[nodiscard]] unsigned passes() const override { return 0; }
    void CheckName();
    void ConfirmName();
};

}  // namespace pl
