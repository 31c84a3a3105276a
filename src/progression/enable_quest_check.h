#pragma once
// EnableQuestCheck: when it starts, shows the quest board once the elder has been met (saved "ElderFound"
// true: `infoText` off, `quests` on), and the information text before that (`infoText` on, `quests` off).
#include "platform/core/game_object.h"

namespace pl {

class EnableQuestCheck : public Component {
public:
    Ref<GameObject> infoText;
    Ref<GameObject> quests;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
