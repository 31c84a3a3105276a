#pragma once
// ItemProperties: one board of the shop's table. Row i of the table, model i of the shop, the cell with id i
// and a saved "EquippedBoardId" of i all mean the same board.
#include <string>

namespace pl {

struct ItemProperties {
    // Shown as the board's name and used as its ownership key in the save store (true once bought), so names
    // must differ from each other and from every other saved key.
    std::string name;
    // Coins.
    float price = 0.f;
    // The lowest player level at which the board can be bought.
    int levelRequired = 0;
    // The launch phase's maximum start speed with this board, in the unit of Movement::playerSpeed (saved as
    // "BoardMaxSpeed").
    float maxSpeed = 0.f;
    // Score bonus in percent (saved as "BoardScoreBoost").
    float scoreBonus = 0.f;
};

}  // namespace pl
