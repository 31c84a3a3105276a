#pragma once
// The economy's tables, read from the designer's files in the data folder:
//   boards.json       {"boards": [{"name": "Birch", "price": 0, "levelRequired": 1, "maxSpeed": 1550,
//                                  "scoreBonus": 0, "deck": "#1FB3C7", "stripe": "#F2F7FA"}, ...]}
//   cabin_items.json  {"items": [{"name": "Woollen rug", "price": 50, "boostValueAfterPurchase": 1.1,
//                                 "model": "rug"}, ...]}
//   levels.json       {"levels": [{"distRequired": 500, "canUnlockBoard": false}, ...]}
// Rows keep their file order (a board's index is its saved "EquippedBoardId"; level row i is level i + 1).
// A missing, unreadable or malformed file is logged as an error and the table is empty; the scenes then show no
// boards, no furnishings or a level bar that keeps its maximum.
// Malformed: not an object with the list; a row that is not an object or lacks a field of the right type;
// a negative or non-finite price; a board without a name, a level requirement below 1, a maximum speed that is
// not positive, a deck or stripe colour that is not "#RRGGBB" or "#RRGGBBAA", two boards of one name, or a
// board named like one of the game's other saved keys (the name is the board's ownership key); fewer than ten
// cabin rows; a level row whose distRequired is not positive; no rows at all. Optional fields:
// "boostValueAfterPurchase" (1), "model" (""), "canUnlockBoard" (false).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/color.h"
#include "progression/item_properties.h"
#include "progression/levels.h"

namespace pl::scenes {

// A board of the shop and the colours of its model.
struct BoardRow {
    ItemProperties item;
    Color deck;
    Color stripe;
};

// A furnishing of the cabin. The cabin builds its object from `model`: "rug", "stove", "table", "chairs",
// "shelves", "lamp", "bed", "paintings", "clock" or "trophy" (another name gets a plain crate, with a warning).
struct CabinItemRow {
    std::string name;
    float price = 0.f;
    float boostValueAfterPurchase = 1.f;
    std::string model;
};

// Application::dataPath()/<file>, or an empty table.
[[nodiscard]] std::vector<BoardRow> LoadBoardTable();
[[nodiscard]] std::vector<BoardRow> LoadBoardTable(const std::filesystem::path& file);
[[nodiscard]] std::vector<CabinItemRow> LoadCabinItemTable();
[[nodiscard]] std::vector<CabinItemRow> LoadCabinItemTable(const std::filesystem::path& file);
[[nodiscard]] std::vector<Levels> LoadLevelTable();
[[nodiscard]] std::vector<Levels> LoadLevelTable(const std::filesystem::path& file);

// The rows of a table file's text; empty (logged, naming `origin`) when the text is malformed.
[[nodiscard]] std::optional<std::vector<BoardRow>> ParseBoardTable(std::string_view json, std::string_view origin);
[[nodiscard]] std::optional<std::vector<CabinItemRow>> ParseCabinItemTable(std::string_view json,
                                                                           std::string_view origin);
[[nodiscard]] std::optional<std::vector<Levels>> ParseLevelTable(std::string_view json, std::string_view origin);

}  // namespace pl::scenes
