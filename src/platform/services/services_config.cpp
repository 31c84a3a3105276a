/*
 * Turns the services settings file into a ServicesConfig and answers any refusal with a default
 * one, so callers get a value and not an error.
 */
#include "platform/services/services_config.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/services/settings_file.h"

namespace pl {
namespace {

// Returns a fresh object, so fields already read are dropped: a bad "caFile" after a good
// "baseUrl" still leaves baseUrl empty.
ServicesConfig Refuse(const std::filesystem::path& file, const std::string& reason) {
    LogIgnoredSettingsFile("Services", file, reason);
    return {};
}

}  // namespace

std::filesystem::path ServicesConfig::FilePath() { return SettingsFilePath(kEnvironmentVariable, kFileName); }

ServicesConfig ServicesConfig::Load() { return LoadFile(FilePath()); }

ServicesConfig ServicesConfig::LoadFile(const std::filesystem::path& file) {
    const std::optional<nlohmann::json> read = ReadSettingsFile(file, "Services");
    if (!read) return {};
    const nlohmann::json& j = *read;

    ServicesConfig c;
    const auto readText = [&](const char* field, std::string& into) {
        const auto it = j.find(field);
        // An absent or null field counts as success and leaves the default; false means a wrong
        // type.
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        into = it->get<std::string>();
        return true;
    };
    std::string caFile;
    if (!readText("baseUrl", c.baseUrl)) return Refuse(file, "\"baseUrl\" is not a string");
    if (!readText("publicKey", c.publicKey)) return Refuse(file, "\"publicKey\" is not a string");
    if (!readText("caFile", caFile)) return Refuse(file, "\"caFile\" is not a string");
    if (!caFile.empty()) {
        c.caFile = caFile;
        // With /data/services.json, "ca.pem" becomes /data/ca.pem; an absolute path stays as
        // given.
        if (c.caFile.is_relative()) c.caFile = file.parent_path() / c.caFile;
    }
    return c;
}

}  // namespace pl
