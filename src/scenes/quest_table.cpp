/*
 * Turns the text of a JSON quest file into a list of quests, all or nothing: one bad row discards
 * the whole table. The loader reads the file and hands its text to the parser, which checks the
 * document's shape, then converts row by row and finally checks the row count. Structural faults
 * end the parse with an error, while an unknown kind or reward type only logs a warning. Callers
 * of the loaders get an empty vector on failure, with the reason in the log.
 */
#include "scenes/quest_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/file_reader.h"
#include "platform/core/log.h"

namespace pl::scenes {
namespace {

using nlohmann::json;

bool KnownKind(const std::string& type) {
    return std::find(std::begin(quest_kind::kAll), std::end(quest_kind::kAll), type) != std::end(quest_kind::kAll);
}

// One row; empty with `why` set when a field is missing or of the wrong type.
std::optional<Quest> ParseRow(const json& row, std::string& why) {
    if (!row.is_object()) {
        why = "is not an object";
        return std::nullopt;
    }
    const auto text = [&](const char* key, std::string& out) {
        const auto it = row.find(key);
        if (it == row.end() || !it->is_string()) {
            why = std::string("has no text \"") + key + "\"";
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    // Accepts integers as well as fractions, and negative values too. The range is checked as a
    // double before narrowing, since converting a value too large for a float is undefined: 1e38
    // passes, 1e39 is refused. The negated comparison would also refuse a NaN.
    const auto number = [&](const char* key, float& out) {
        const auto it = row.find(key);
        if (it == row.end() || !it->is_number()) {
            why = std::string("has no number \"") + key + "\"";
            return false;
        }
        const double v = it->get<double>();
        if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            why = std::string("has \"") + key + "\" out of range";
            return false;
        }
        out = static_cast<float>(v);
        return true;
    };
    Quest q;
    // Evaluation stops at the first field that fails, so `why` describes that one even when
    // several are bad.
    if (!text("requirement", q.requirement) || !number("ammount", q.ammount) || !text("rewardType", q.rewardType) ||
        !number("reward", q.reward) || !text("type", q.type))
        return std::nullopt;
    return q;
}

}  // namespace

std::optional<std::vector<Quest>> ParseQuestTable(std::string_view text, std::string_view origin) {
    const std::string where(origin);
    // With exceptions turned off, a syntax error yields a discarded value, which has to be tested
    // before anything else.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("Quest table " + where + ": not valid JSON");
        return std::nullopt;
    }
    // The order matters: indexing a const object with a missing key is undefined, so `contains`
    // must come first.
    if (!doc.is_object() || !doc.contains("quests") || !doc["quests"].is_array()) {
        Log::Error("Quest table " + where + ": expected an object with a \"quests\" list");
        return std::nullopt;
    }
    std::vector<Quest> rows;
    for (const json& row : doc["quests"]) {
        std::string why;
        std::optional<Quest> q = ParseRow(row, why);
        if (!q) {
            // Every earlier row was appended, so the current size is this row's zero-based index:
            // a fault in the third row reports "row 2".
            Log::Error("Quest table " + where + ": row " + std::to_string(rows.size()) + " " + why);
            return std::nullopt;
        }
        if (!KnownKind(q->type))
            Log::Warning("Quest table " + where + ": row " + std::to_string(rows.size()) + " has the unknown kind \"" +
                         q->type + "\"; it can never be achieved");
        if (q->rewardType != quest_reward::kCoins && q->rewardType != quest_reward::kCrystal)
            Log::Warning("Quest table " + where + ": row " + std::to_string(rows.size()) +
                         " has the unknown reward type \"" + q->rewardType + "\"; claiming it credits nothing");
        // The move empties the quest's strings into the list, so the warnings above must read them
        // first.
        rows.push_back(std::move(*q));
    }
    // Rows that only drew a warning count towards the minimum.
    if (rows.size() < kMinQuestRows) {
        Log::Error("Quest table " + where + ": " + std::to_string(rows.size()) + " rows; at least " +
                   std::to_string(kMinQuestRows) + " are needed");
        return std::nullopt;
    }
    return rows;
}

std::vector<Quest> LoadQuestTable(const std::filesystem::path& file) {
    const FileRead read = ReadRegularFile(file);
    if (!read.ok()) {
        Log::Error("Quest table " + file.string() + ": cannot be read (" + read.why + "); the table is empty");
        return {};
    }
    if (std::optional<std::vector<Quest>> rows = ParseQuestTable(read.text, file.string())) return std::move(*rows);
    Log::Error("Quest table " + file.string() + ": the table is empty");
    return {};
}

std::vector<Quest> LoadQuestTable() { return LoadQuestTable(Application::dataPath() / "quests.json"); }

}  // namespace pl::scenes
