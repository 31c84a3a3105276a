/*
 * Turns the settings file into an AdsConfig, taking it whole or not at all. LoadFile starts from
 * the defaults and overwrites the fields it finds, with null treated as absent; the first bad
 * field leaves through Refuse.
 */
#include "platform/services/ads_config.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/services/settings_file.h"

namespace pl {
namespace {

AdsConfig Refuse(const std::filesystem::path& file, const std::string& reason) {
    LogIgnoredSettingsFile("Ads", file, reason);
    // Returns fresh defaults, not the half-filled config: a good "gameId" beside "testMode": 1 is
    // dropped too.
    return {};
}

}  // namespace

std::filesystem::path AdsConfig::FilePath() { return SettingsFilePath(kEnvironmentVariable, kFileName); }

AdsConfig AdsConfig::Load() { return LoadFile(FilePath()); }

AdsConfig AdsConfig::LoadFile(const std::filesystem::path& file) {
    const std::optional<nlohmann::json> read = ReadSettingsFile(file, "Ads");
    if (!read) return {};
    const nlohmann::json& j = *read;

    AdsConfig c;
    if (const auto it = j.find("gameId"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) return Refuse(file, "\"gameId\" is not a string");
        c.gameId = it->get<std::string>();
    }
    if (const auto it = j.find("testMode"); it != j.end() && !it->is_null()) {
        if (!it->is_boolean()) return Refuse(file, "\"testMode\" is not true or false");
        c.testMode = it->get<bool>();
    }
    if (const auto it = j.find("breakSeconds"); it != j.end() && !it->is_null()) {
        if (!it->is_number()) return Refuse(file, "\"breakSeconds\" is not a number");
        const double s = it->get<double>();
        // Must come before the clamp, which would let a NaN through because its comparisons are
        // false.
        if (!std::isfinite(s)) return Refuse(file, "\"breakSeconds\" is not a finite number");
        // Out-of-range lengths are adjusted, not refused: 0.2 becomes 1 and 45 becomes 30.
        c.breakSeconds = std::clamp(static_cast<float>(s), kMinBreakSeconds, kMaxBreakSeconds);
    }
    return c;
}

}  // namespace pl
