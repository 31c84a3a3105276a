#pragma once
// EquipBoardsManager: shows the model of the equipped board wherever scene data places it. When it starts it
// reads "EquippedBoardId" (0 when missing) into `equipedBoard` and shows that model; it hides nothing, so
// scene data leaves every model hidden. An index without a model logs a warning and shows model 0.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pl {

class EquipBoardsManager : public Component {
public:
    // One model per board, in the shop's table order.
    std::vector<Ref<GameObject>> boards;
    int equipedBoard = 0;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
