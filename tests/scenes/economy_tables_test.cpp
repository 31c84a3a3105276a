// The economy's tables: the shipped files load and fit together, and malformed files are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "scenes/economy_tables.h"

namespace pl::scenes {
namespace {

// Checks the data behind boards, cabin items and levels from two sides: the shipped tables must
// load without a logged error and agree with each other, and the parsers must refuse broken text.
// The Parse functions take JSON text and give an empty result on refusal, while a Load function
// that fails logs an error and returns an empty table. The log is shared, so it is cleared before
// each check that reads it.
TEST(EconomyTables, ShippedFilesLoadAndFitTogether) {
    Log::Clear();
    const std::vector<BoardRow> boards = LoadBoardTable();
    const std::vector<CabinItemRow> items = LoadCabinItemTable();
    const std::vector<Levels> levels = LoadLevelTable();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();

    ASSERT_FALSE(boards.empty());
    for (const BoardRow& row : boards) {
        const ItemProperties& a = row.item;
        // Every board's level is reachable and announced by the level bar.
        ASSERT_LE(a.levelRequired, static_cast<int>(levels.size()));
        // Levels count from 1 and the vector from 0: a board for level 3 looks at levels[2]. A
        // board for level 1 is open from the start and needs no announcement.
        if (a.levelRequired > 1) {
            EXPECT_TRUE(levels[static_cast<std::size_t>(a.levelRequired - 1)].canUnlockBoard) << a.name;
        }
    }
    EXPECT_EQ(boards[0].item.levelRequired, 1) << "board 0 is the first start's board";
    EXPECT_EQ(boards[0].item.price, 0.f) << "the first start's board is free";
    ASSERT_EQ(items.size(), 10u);
    ASSERT_FALSE(levels.empty());
}

TEST(EconomyTables, MalformedTablesAreRefused) {
    // The valid fields of a board without its name, so that the cases built from it differ only in
    // the names.
    const std::string board =
        R"("price": 10, "levelRequired": 1, "maxSpeed": 1600, "scoreBonus": 5, "deck": "#102030", "stripe": "#FFFFFF")";
    // In order: text that is not JSON, an object where the array belongs, no rows, missing fields,
    // a fractional level, and a colour that is not in hex form.
    const char* const badBoards[] = {
        "not json",
        R"({"boards": {}})",
        R"({"boards": []})",
        R"({"boards": [{"name": "A", "price": 10}]})",
        R"({"boards": [{"name": "A", "price": 10, "levelRequired": 1.5, "maxSpeed": 1600, "scoreBonus": 5, "deck": "#102030", "stripe": "#FFFFFF"}]})",
        R"({"boards": [{"name": "A", "price": 10, "levelRequired": 1, "maxSpeed": 1600, "scoreBonus": 5, "deck": "blue", "stripe": "#FFFFFF"}]})",
    };
    for (const char* text : badBoards) EXPECT_FALSE(ParseBoardTable(text, "test")) << text;
    for (const char* name : {"Coins", "ElderFound"})
        EXPECT_FALSE(ParseBoardTable(R"({"boards": [{"name": ")" + std::string(name) + "\", " + board + "}]}", "test"))
            << "a board named like another saved key would share its entry";
    EXPECT_FALSE(ParseBoardTable(R"({"boards": [{"name": "A", )" + board + R"(}, {"name": "A", )" + board + "}]}", "t"))
        << "names are ownership keys, so they must differ";
    // The counterpart to the refusals: the same fields pass under a free name, so it was the names
    // that were refused above.
    const auto good = ParseBoardTable(R"({"boards": [{"name": "A", )" + board + "}]}", "test");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->at(0).item.maxSpeed, 1600.f);

    EXPECT_FALSE(ParseCabinItemTable(R"({"items": [{"name": "Rug", "price": 5}]})", "test")) << "fewer than ten rows";
    EXPECT_FALSE(ParseLevelTable(R"({"levels": [{"distRequired": 0}]})", "test")) << "a bar that never fills";
    const auto levels = ParseLevelTable(R"({"levels": [{"distRequired": 250}]})", "test");
    ASSERT_TRUE(levels);
    // The flag was left out of the row, which is allowed and reads as false.
    EXPECT_FALSE(levels->at(0).canUnlockBoard);

    // Cleared so that the error found below can only come from the missing file.
    Log::Clear();
    const std::vector<Levels> fallback = LoadLevelTable(std::filesystem::path("/nonexistent/levels.json"));
    EXPECT_TRUE(fallback.empty());
    EXPECT_FALSE(Log::Errors().empty());
}

}  // namespace
}  // namespace pl::scenes
