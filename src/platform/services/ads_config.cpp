#include "platform/services/ads_config.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace pl {
namespace {

AdsConfig Refuse(const std::filesystem::path& file, const std::string& reason) {
    Log::Error("Ads: ignoring the settings file " + file.string() + ": " + reason);
    return {};
}

} // namespace

std::filesystem::path AdsConfig::FilePath() {
    if (const char* env = std::getenv(kEnvironmentVariable); env && *env) return env;
    return Application::persistentDataPath() / kFileName;
}

AdsConfig AdsConfig::Load() { return LoadFile(FilePath()); }

AdsConfig AdsConfig::LoadFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refuse(file, "it cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Refuse(file, "it cannot be read");

    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return Refuse(file, "it is not valid JSON");
    if (!j.is_object()) return Refuse(file, "it is not a JSON object");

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
        if (!std::isfinite(s)) return Refuse(file, "\"breakSeconds\" is not a finite number");
        c.breakSeconds = std::clamp(static_cast<float>(s), kMinBreakSeconds, kMaxBreakSeconds);
    }
    return c;
}

} // namespace pl
