#include "scenes/quest_table.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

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
    if (!text("requirement", q.requirement) || !number("ammount", q.ammount) || !text("rewardType", q.rewardType) ||
        !number("reward", q.reward) || !text("type", q.type))
        return std::nullopt;
    return q;
}

}  // namespace

std::optional<std::vector<Quest>> ParseQuestTable(std::string_view text, std::string_view origin) {
    const std::string where(origin);
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("Quest table " + where + ": not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("quests") || !doc["quests"].is_array()) {
        Log::Error("Quest table " + where + ": expected an object with a \"quests\" list");
        return std::nullopt;
    }
    std::vector<Quest> rows;
    for (const json& row : doc["quests"]) {
        std::string why;
        std::optional<Quest> q = ParseRow(row, why);
        if (!q) {
            Log::Error("Quest table " + where + ": row " + std::to_string(rows.size()) + " " + why);
            return std::nullopt;
        }
        if (!KnownKind(q->type))
            Log::Warning("Quest table " + where + ": row " + std::to_string(rows.size()) + " has the unknown kind \"" +
                         q->type + "\"; it can never be achieved");
        if (q->rewardType != quest_reward::kCoins && q->rewardType != quest_reward::kCrystal)
            Log::Warning("Quest table " + where + ": row " + std::to_string(rows.size()) +
                         " has the unknown reward type \"" + q->rewardType + "\"; claiming it credits nothing");
        rows.push_back(std::move(*q));
    }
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
        Log::Error("Quest table " + file.string() + ": cannot be read (" + read.why + "); using the built-in table");
        return BuiltInQuestTable();
    }
    if (std::optional<std::vector<Quest>> rows = ParseQuestTable(read.text, file.string())) return std::move(*rows);
    Log::Error("Quest table " + file.string() + ": using the built-in table");
    return BuiltInQuestTable();
}

std::vector<Quest> LoadQuestTable() {
    return LoadQuestTable(std::filesystem::path(POWDERLINE_DATA_DIR) / "quests.json");
}

const std::vector<Quest>& BuiltInQuestTable() {
    static const std::vector<Quest> table = {
        {"Ride 1000 m in one run", 1000.f, "Coins", 50.f, "Distance"},
        {"Collect 40 coins in one run", 40.f, "Coins", 40.f, "Coins"},
        {"Score 5000 points in one run", 5000.f, "Coins", 60.f, "Score"},
        {"Land 3 front flips in one run", 3.f, "Crystal", 1.f, "FrontTricks"},
        {"Land 3 back flips in one run", 3.f, "Crystal", 1.f, "BackTricks"},
        {"Slide under 2 obstacles", 2.f, "Coins", 50.f, "Underslide"},
        {"Scare off 3 birds in one run", 3.f, "Coins", 40.f, "Catch"},
        {"Get back up after a crash", 1.f, "Crystal", 1.f, "Revive"},
        {"Ride after nightfall", 0.f, "Crystal", 2.f, "Day"},
        {"Ride in daylight", 1.f, "Coins", 30.f, "Day"},
    };
    return table;
}

}  // namespace pl::scenes
