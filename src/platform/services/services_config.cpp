#include "platform/services/services_config.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace pl {
namespace {

ServicesConfig Refuse(const std::filesystem::path& file, const std::string& reason) {
    Log::Error("Services: ignoring the settings file " + file.string() + ": " + reason);
    return {};
}

} // namespace

std::filesystem::path ServicesConfig::FilePath() {
    if (const char* env = std::getenv(kEnvironmentVariable); env && *env) return env;
    return Application::persistentDataPath() / kFileName;
}

ServicesConfig ServicesConfig::Load() { return LoadFile(FilePath()); }

ServicesConfig ServicesConfig::LoadFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refuse(file, "it cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Refuse(file, "it cannot be read");

    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return Refuse(file, "it is not valid JSON");
    if (!j.is_object()) return Refuse(file, "it is not a JSON object");

    ServicesConfig c;
    const auto readText = [&](const char* field, std::string& into) {
        const auto it = j.find(field);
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
        if (c.caFile.is_relative()) c.caFile = file.parent_path() / c.caFile;
    }
    return c;
}

} // namespace pl
