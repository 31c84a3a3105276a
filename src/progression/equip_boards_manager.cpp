/*
 * Reads the saved board number once at start and switches on the matching model.
 */
#include "progression/equip_boards_manager.h"

#include <string>

#include "platform/core/log.h"
#include "platform/store/save_store.h"

namespace pl {

void EquipBoardsManager::Start() {
    equipedBoard = Saves::LoadInt("EquippedBoardId");
    std::size_t shown = static_cast<std::size_t>(equipedBoard);
    // The range tests run before boards[shown] is read. With 3 models, a saved 3 or -1 falls back
    // to model 0.
    if (equipedBoard < 0 || shown >= boards.size() || !boards[shown]) {
        Log::Warning("EquipBoardsManager: no model for equipped board " + std::to_string(equipedBoard) +
                     "; showing board 0");
        shown = 0;
    }
    if (shown < boards.size() && boards[shown]) boards[shown]->SetActive(true);
}

}  // namespace pl
