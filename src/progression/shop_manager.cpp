/*
 * Shows one board at a time and lets the player buy or equip it. SelectBoardItem sets currBoardId,
 * which BuyBoard and EquipBoard then act on, so the buttons refer to the board last selected.
 * Ownership lives in the saves, while coins, level and equipped board are worked on as copies
 * taken at start. The methods reach a board's row through Board, whose null result ends the
 * operation.
 */
#include "progression/shop_manager.h"

#include <string>

#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui_helpers.h"

namespace pl {

void ShopManager::Start() {
    if (Saves::HasKey("Level")) {
        playerLevel = Saves::LoadInt("Level");
    } else {
        playerLevel = 1;
        Saves::SaveInt("Level", 1);
    }
    eqBrd = Saves::LoadInt("EquippedBoardId");
    totCoins = Saves::LoadFloat("Coins");
    totCrystals = Saves::LoadFloat("Crystals");
    SetText(coins, FormatWhole(totCoins));
    SetText(crystals, FormatWhole(totCrystals));
    SelectBoardItem(eqBrd);
    // Must follow the selection, which sets the same button and could hide it.
    if (!Saves::HasKey("EquippedBoardId")) SetShown(buyButton, true);
    // Repeated at every start, so changed table values reach the saves without equipping the board
    // again.
    if (const ItemProperties* board = Board(eqBrd, "saving the equipped board's effects")) SaveEffects(*board);
}

void ShopManager::SelectBoardItem(int id) {
    const ItemProperties* board = Board(id, "selecting");
    if (!board) return;
    if (levelRequiredText) {
        levelRequiredText->text.clear();
        levelRequiredText->gameObject().SetActive(false);
    }
    if (snap) snap->Play();
    currBoardId = id;

    if (!Saves::HasKey(board->name)) Saves::SaveBool(board->name, false);
    if (Saves::LoadBool(board->name)) {
        SetShown(buyButton, false);
        SetShown(equipButton, true);
    } else {
        if (playerLevel < board->levelRequired) {
            if (levelRequiredText) {
                levelRequiredText->gameObject().SetActive(true);
                levelRequiredText->text = "Unlocks at Lv. " + std::to_string(board->levelRequired);
            }
            SetShown(buyButton, false);
        } else {
            SetShown(buyButton, true);
        }
        SetShown(equipButton, false);
    }
    // Overrides the branches above: an owned board that is already equipped offers neither button.
    if (id == eqBrd) SetShown(equipButton, false);

    // Hiding comes before showing, so selecting the same board twice still ends with its model
    // visible.
    SetShown(lastItem, false);
    const auto index = static_cast<std::size_t>(id);
    if (index < boards.size()) {
        SetShown(boards[index], true);
        lastItem = boards[index];
    } else {
        Log::Error("ShopManager: no model for board " + std::to_string(id));
    }

    SetText(name, board->name);
    SetText(price, FormatGeneral(board->price));
    SetText(maxSpeedText, "Max Start Speed: " + FormatGeneral(board->maxSpeed));
    SetText(scoreBoostText, "Score Boost: +" + FormatGeneral(board->scoreBonus) + "%");
}

void ShopManager::BuyBoard() {
    const ItemProperties* board = Board(currBoardId, "buying");
    // Exact money is enough: 500 coins buy a board priced 500 and leave 0.
    if (!board || totCoins < board->price) return;
    if (purchase) purchase->Play();
    totCoins -= board->price;
    Saves::SaveBool(board->name, true);
    Saves::SaveFloat("Coins", totCoins);
    SetShown(buyButton, false);
    SetShown(equipButton, true);
    SetText(coins, FormatWhole(totCoins));
}

void ShopManager::EquipBoard() {
    const ItemProperties* board = Board(currBoardId, "equipping");
    if (!board) return;
    SetShown(equipButton, false);
    Saves::SaveInt("EquippedBoardId", currBoardId);
    // SelectBoardItem compares against this copy, so it must change with the saved id, or the
    // equip button would come back for this board.
    eqBrd = currBoardId;
    SaveEffects(*board);
}

const ItemProperties* ShopManager::Board(int id, const char* operation) const {
    if (id >= 0 && static_cast<std::size_t>(id) < items.size()) return &items[static_cast<std::size_t>(id)];
    Log::Error(std::string("ShopManager: board ") + std::to_string(id) + " is outside the board table of " +
               std::to_string(items.size()) + " rows (" + operation + "); nothing changed");
    return nullptr;
}

void ShopManager::SaveEffects(const ItemProperties& board) {
    Saves::SaveFloat("BoardMaxSpeed", board.maxSpeed);
    Saves::SaveFloat("BoardScoreBoost", board.scoreBonus);
}

}  // namespace pl
