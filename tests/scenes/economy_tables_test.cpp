// The economy's tables: the shipped files agree with the built-in tables, and malformed files fall back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "scenes/economy_tables.h"

namespace pl::scenes {
namespace {

TEST(EconomyTables, ShippedFilesMatchTheBuiltInTablesAndFitTogether) {
    Log::Clear();
    const std::vector<BoardRow> boards = LoadBoardTable();
    const std::vector<CabinItemRow> items = LoadCabinItemTable();
    const std::vector<Levels> levels = LoadLevelTable();
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();

    ASSERT_EQ(boards.size(), BuiltInBoardTable().size());
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const ItemProperties& a = boards[i].item;
        const ItemProperties& b = BuiltInBoardTable()[i].item;
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.price, b.price);
        EXPECT_EQ(a.levelRequired, b.levelRequired);
        EXPECT_EQ(a.maxSpeed, b.maxSpeed);
        EXPECT_EQ(a.scoreBonus, b.scoreBonus);
        EXPECT_EQ(boards[i].deck, BuiltInBoardTable()[i].deck);
        // Every board's level is reachable and announced by the level bar.
        ASSERT_LE(a.levelRequired, static_cast<int>(levels.size()));
        if (a.levelRequired > 1) {
            EXPECT_TRUE(levels[static_cast<std::size_t>(a.levelRequired - 1)].canUnlockBoard) << a.name;
        }
    }
    EXPECT_EQ(boards[0].item.levelRequired, 1) << "board 0 is the first start's board";

    ASSERT_EQ(items.size(), BuiltInCabinItemTable().size());
    ASSERT_EQ(items.size(), 10u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].name, BuiltInCabinItemTable()[i].name);
        EXPECT_EQ(items[i].price, BuiltInCabinItemTable()[i].price);
        EXPECT_EQ(items[i].boostValueAfterPurchase, BuiltInCabinItemTable()[i].boostValueAfterPurchase);
        EXPECT_EQ(items[i].model, BuiltInCabinItemTable()[i].model);
    }
    ASSERT_EQ(levels.size(), BuiltInLevelTable().size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].distRequired, BuiltInLevelTable()[i].distRequired);
        EXPECT_EQ(levels[i].canUnlockBoard, BuiltInLevelTable()[i].canUnlockBoard);
    }
}

TEST(EconomyTables, MalformedTablesAreRefused) {
    const std::string board =
        R"("price": 10, "levelRequired": 1, "maxSpeed": 1600, "scoreBonus": 5, "deck": "#102030", "stripe": "#FFFFFF")";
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
    const auto good = ParseBoardTable(R"({"boards": [{"name": "A", )" + board + "}]}", "test");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->at(0).item.maxSpeed, 1600.f);

    EXPECT_FALSE(ParseCabinItemTable(R"({"items": [{"name": "Rug", "price": 5}]})", "test")) << "fewer than ten rows";
    EXPECT_FALSE(ParseLevelTable(R"({"levels": [{"distRequired": 0}]})", "test")) << "a bar that never fills";
    const auto levels = ParseLevelTable(R"({"levels": [{"distRequired": 250}]})", "test");
    ASSERT_TRUE(levels);
    EXPECT_FALSE(levels->at(0).canUnlockBoard);

    Log::Clear();
    const std::vector<Levels> fallback = LoadLevelTable(std::filesystem::path("/nonexistent/levels.json"));
    EXPECT_EQ(fallback.size(), BuiltInLevelTable().size());
    EXPECT_FALSE(Log::Errors().empty());
}

} // namespace
} // namespace pl::scenes
