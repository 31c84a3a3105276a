#pragma once
// The daily quest table that the quest boards draw from, read from the designer's data/quests.json:
//   {"quests": [{"requirement": "Ride 1000 m in one run", "ammount": 1000, "rewardType": "Coins",
//                "reward": 50, "type": "Distance"}, ...]}
// Rows keep their file order: the saved "Quest#1".."Quest#3" are row indices. Draws pick rows 0..9, so a table
// needs at least kMinQuestRows rows. A missing, unreadable or malformed file (not an object, no "quests" list,
// a row that is not an object or lacks a field of the right type, fewer than kMinQuestRows rows) is logged as
// an error and the table is empty (the boards then show no quests). A row whose kind or reward type the game does not
// know is kept (it can never be achieved, or credits nothing) with a warning.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "progression/quest.h"

namespace pl::scenes {

inline constexpr std::size_t kMinQuestRows = 10;

// Application::dataPath()/quests.json, or an empty table.
[[nodiscard]] std::vector<Quest> LoadQuestTable();
[[nodiscard]] std::vector<Quest> LoadQuestTable(const std::filesystem::path& file);
// The rows of a table file's text; empty (logged, naming `origin`) when the text is malformed.
[[nodiscard]] std::optional<std::vector<Quest>> ParseQuestTable(std::string_view json, std::string_view origin);

}  // namespace pl::scenes
