/*
 * Reads the board, cabin item and level tables from JSON along one path: a Load function names the
 * file, LoadTable reads it, and the matching Parse function hands ParseRows a lambda that fills
 * and checks one row through a RowReader. The result is all or nothing, as the first bad row
 * refuses the whole table. Parse functions report failure as nullopt, Load functions as an empty
 * vector. A list without rows is refused too, so an empty vector from a Load function means
 * failure.
 */
#include "scenes/economy_tables.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/file_reader.h"
#include "platform/core/log.h"

namespace pl::scenes {
namespace {

using nlohmann::json;

// Every saved key of the game other than the boards' own: a board of one of these names would share its entry.
constexpr std::string_view kOtherSavedKeys[] = {
    "Coins",          "Crystals",         "ScoreBoost",     "BoardScoreBoost",
    "BoardMaxSpeed",  "StrafeSpeed",      "SwipeAmmount",   "Name",
    "CurrentDay",     "LastDay",          "TimeOfDay",      "EquippedBoardId",
    "ElderFound",     "CabinOneProgress", "Level",          "LevelProgress",
    "Quest#1",        "Quest#2",          "Quest#3",        "IsQuest#1Done",
    "IsQuest#2Done",  "IsQuest#3Done",    "Quest#1Claimed", "Quest#2Claimed",
    "Quest#3Claimed", "LastDayQuest",     "CoinsToCollect", "CrystalsToCollect",
    "ToggleShadows",  "ResolutionScale",  "ShadowRes",
};

// A minimum, not an exact count: ParseCabinItemTable refuses 9 rows and accepts 12.
constexpr std::size_t kCabinRows = 10;

// Field readers of one row: each sets `why` and returns false when the field is missing or of the wrong type.
class RowReader {
public:
    // Keeps references only, so the row and the reason string must outlive the reader; each reader
    // here lives within one lambda call.
    RowReader(const json& row, std::string& why) : row_(row), why_(why) {}

    // With `required` false an absent key succeeds and leaves `out` as it was, so the value set
    // beforehand is the default. A key present with another type, null included, still fails.
    // Number and Truth treat `required` the same way.
    bool Text(const char* key, std::string& out, bool required = true) {
        const auto it = row_.find(key);
        if (it == row_.end() && !required) return true;
        if (it == row_.end() || !it->is_string()) return Fail(std::string("has no text \"") + key + "\"");
        out = it->get<std::string>();
        return true;
    }
    bool Number(const char* key, float& out, bool required = true) {
        const auto it = row_.find(key);
        if (it == row_.end() && !required) return true;
        if (it == row_.end() || !it->is_number()) return Fail(std::string("has no number \"") + key + "\"");
        const double v = it->get<double>();
        // The negated <= also refuses a NaN, for which the comparison is false. 1e39 is above the
        // float maximum (about 3.4e38) and is refused before the narrowing cast.
        if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
            return Fail(std::string("has \"") + key + "\" out of range");
        out = static_cast<float>(v);
        return true;
    }
    bool Whole(const char* key, int& out) {
        const auto it = row_.find(key);
        // The way the number is written counts: 3 passes, but the JSON library holds 3.0 as
        // floating point, so it is refused.
        if (it == row_.end() || !it->is_number_integer())
            return Fail(std::string("has no whole number \"") + key + "\"");
        const auto v = it->get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return Fail(std::string("has \"") + key + "\" out of range");
        out = static_cast<int>(v);
        return true;
    }
    bool Truth(const char* key, bool& out, bool required = true) {
        const auto it = row_.find(key);
        if (it == row_.end() && !required) return true;
        if (it == row_.end() || !it->is_boolean()) return Fail(std::string("has no truth value \"") + key + "\"");
        out = it->get<bool>();
        return true;
    }
    bool Colour(const char* key, Color& out) {
        std::string hex;
        if (!Text(key, hex)) return false;
        const std::optional<Color> c = Color::FromHex(hex);
        if (!c) return Fail(std::string("has \"") + key + "\" that is not a #RRGGBB colour");
        out = *c;
        return true;
    }
    // Hands `ok` back and sets the reason only on failure, so field reads and rule checks can
    // share one && chain. The reason text is built even when the check passes.
    bool Check(bool ok, const std::string& reason) { return ok || Fail(reason); }

private:
    // Returns false in every case, so a reader records the reason and gives up in one statement.
    // Reasons start with a verb because ParseRows puts the row number in front of them.
    bool Fail(std::string reason) {
        why_ = std::move(reason);
        return false;
    }
    const json& row_;
    std::string& why_;
};

// The rows of list `listKey` of a table text, each read by `parse` (false: malformed, with `why` set).
template <class Row>
std::optional<std::vector<Row>> ParseRows(std::string_view text, std::string_view origin, const char* table,
                                          const char* listKey,
                                          const std::function<bool(const json&, Row&, std::string&)>& parse) {
    const std::string where = std::string(table) + " " + std::string(origin);
    // Exceptions are switched off, so a syntax error comes back as a discarded value.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error(where + ": not valid JSON");
        return std::nullopt;
    }
    // The order matters: operator[] on a const json needs the key to exist, so contains has to
    // come before it.
    if (!doc.is_object() || !doc.contains(listKey) || !doc[listKey].is_array()) {
        Log::Error(where + ": expected an object with a \"" + listKey + "\" list");
        return std::nullopt;
    }
    std::vector<Row> rows;
    for (const json& item : doc[listKey]) {
        // This first reason serves an item that is not an object, for which `parse` is not called;
        // a failing reader overwrites it.
        std::string why = "is not an object";
        Row row{};
        if (!item.is_object() || !parse(item, row, why)) {
            // The loop ends at the first bad row, so the count of accepted rows is its zero-based
            // index: a bad third entry is reported as row 2.
            Log::Error(where + ": row " + std::to_string(rows.size()) + " " + why);
            return std::nullopt;
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        Log::Error(where + ": the table has no rows");
        return std::nullopt;
    }
    return rows;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file, const char* table) {
    FileRead read = ReadRegularFile(file);
    if (!read.ok()) {
        Log::Error(std::string(table) + " " + file.string() + ": cannot be read (" + read.why +
                   "); the table is empty");
        return std::nullopt;
    }
    // The text is a member of `read`, so without std::move it would be copied into the result.
    return std::move(read.text);
}

// A parse failure gives two log lines, the reason from `parse` and the outcome from here; ReadFile
// puts both in one. Row appears only in the return type, so callers must name it.
template <class Row, class Parse>
std::vector<Row> LoadTable(const std::filesystem::path& file, const char* table, Parse parse) {
    const std::optional<std::string> text = ReadFile(file, table);
    if (!text) return {};
    if (std::optional<std::vector<Row>> rows = parse(*text, file.string())) return std::move(*rows);
    Log::Error(std::string(table) + " " + file.string() + ": the table is empty");
    return {};
}

std::filesystem::path DataFile(const char* name) { return Application::dataPath() / name; }

}  // namespace

std::optional<std::vector<BoardRow>> ParseBoardTable(std::string_view text, std::string_view origin) {
    // Lives for one call: names must be unique within a table, and nothing carries over to the
    // next parse.
    std::set<std::string> names;
    auto rows =
        ParseRows<BoardRow>(text, origin, "Board table", "boards", [&](const json& j, BoardRow& row, std::string& why) {
            RowReader r(j, why);
            ItemProperties& b = row.item;
            // The || chain stops at the first field that fails, so `why` names that field and
            // later ones stay unread.
            if (!r.Text("name", b.name) || !r.Number("price", b.price) || !r.Whole("levelRequired", b.levelRequired) ||
                !r.Number("maxSpeed", b.maxSpeed) || !r.Number("scoreBonus", b.scoreBonus) ||
                !r.Colour("deck", row.deck) || !r.Colour("stripe", row.stripe))
                return false;
            // An exact, case-sensitive match: "Coins" is reserved, "coins" is not.
            const bool reserved =
                std::find(std::begin(kOtherSavedKeys), std::end(kOtherSavedKeys), b.name) != std::end(kOtherSavedKeys);
            // The first failing check gives the logged reason. With two rows of the same name the
            // insert fails on the second, so that is the row reported.
            return r.Check(!b.name.empty(), "has an empty name") &&
                   r.Check(names.insert(b.name).second, "repeats the name \"" + b.name + "\"") &&
                   r.Check(!reserved, "is named \"" + b.name + "\", which is another saved key") &&
                   r.Check(b.price >= 0.f, "has a negative price") &&
                   r.Check(b.levelRequired >= 1, "has a required level below 1") &&
                   r.Check(b.maxSpeed > 0.f, "has a maximum speed that is not positive");
        });
    return rows;
}

std::optional<std::vector<CabinItemRow>> ParseCabinItemTable(std::string_view text, std::string_view origin) {
    auto rows = ParseRows<CabinItemRow>(
        text, origin, "Cabin item table", "items", [](const json& j, CabinItemRow& row, std::string& why) {
            RowReader r(j, why);
            // Set before the reads, since an absent boost leaves the field alone and so means 1.
            row.boostValueAfterPurchase = 1.f;
            return r.Text("name", row.name) && r.Number("price", row.price) &&
                   r.Number("boostValueAfterPurchase", row.boostValueAfterPurchase, false) &&
                   r.Text("model", row.model, false) && r.Check(row.price >= 0.f, "has a negative price");
        });
    // A bad row has already made `rows` nullopt and been logged, so only a table that parsed is
    // counted.
    if (rows && rows->size() < kCabinRows) {
        Log::Error("Cabin item table " + std::string(origin) + ": " + std::to_string(rows->size()) +
                   " rows; the cabin needs " + std::to_string(kCabinRows));
        return std::nullopt;
    }
    return rows;
}

std::optional<std::vector<Levels>> ParseLevelTable(std::string_view text, std::string_view origin) {
    return ParseRows<Levels>(text, origin, "Level table", "levels", [](const json& j, Levels& row, std::string& why) {
        RowReader r(j, why);
        // Zero is refused along with negative distances. The rows keep their file order, which is
        // not checked.
        return r.Number("distRequired", row.distRequired) && r.Truth("canUnlockBoard", row.canUnlockBoard, false) &&
               r.Check(row.distRequired > 0.f, "has a distRequired that is not positive");
    });
}

std::vector<BoardRow> LoadBoardTable(const std::filesystem::path& file) {
    return LoadTable<BoardRow>(file, "Board table", ParseBoardTable);
}
std::vector<BoardRow> LoadBoardTable() { return LoadBoardTable(DataFile("boards.json")); }

std::vector<CabinItemRow> LoadCabinItemTable(const std::filesystem::path& file) {
    return LoadTable<CabinItemRow>(file, "Cabin item table", ParseCabinItemTable);
}
std::vector<CabinItemRow> LoadCabinItemTable() { return LoadCabinItemTable(DataFile("cabin_items.json")); }

std::vector<Levels> LoadLevelTable(const std::filesystem::path& file) {
    return LoadTable<Levels>(file, "Level table", ParseLevelTable);
}
std::vector<Levels> LoadLevelTable() { return LoadLevelTable(DataFile("levels.json")); }

}  // namespace pl::scenes
