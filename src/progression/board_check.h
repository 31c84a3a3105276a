#pragma once
// BoardCheck: decides once, when it starts, between the play buttons (shown once a board has ever been
// equipped, i.e. "EquippedBoardId" exists) and an information panel (shown otherwise). Equipping later in the
// same scene changes nothing.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pl {

class BoardCheck : public Component {
public:
    // Shown while no board was ever equipped.
    Ref<GameObject> info;
    // The play buttons.
    Ref<GameObject> buttons;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
