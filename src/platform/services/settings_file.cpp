/*
 * Finds a settings file, reads it into a JSON object and words the error line for one that is
 * refused.
 */
#include "platform/services/settings_file.h"

#include <cstdlib>
#include <string>

#include "platform/core/application.h"
#include "platform/core/file_reader.h"
#include "platform/core/log.h"

namespace pl {

std::filesystem::path SettingsFilePath(const char* environmentVariable, const char* fileName) {
    // The variable holds the whole path of the file; `fileName` is not appended to it.
    if (const char* env = std::getenv(environmentVariable); env && *env) return env;
    return Application::persistentDataPath() / fileName;
}

std::optional<nlohmann::json> ReadSettingsFile(const std::filesystem::path& file, std::string_view logName) {
    const auto refuse = [&](std::string_view reason) {
        LogIgnoredSettingsFile(logName, file, reason);
        return std::nullopt;
    };
    const FileRead read = ReadRegularFile(file);
    if (read.missing()) return std::nullopt;
    if (!read.ok()) return refuse(read.why);

    // With exceptions off, a syntax error gives a discarded value. It is tested before is_object,
    // which is false for it as well and would log the wrong reason.
    nlohmann::json j = nlohmann::json::parse(read.text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return refuse("it is not valid JSON");
    if (!j.is_object()) return refuse("it is not a JSON object");
    return j;
}

void LogIgnoredSettingsFile(std::string_view logName, const std::filesystem::path& file, std::string_view reason) {
    Log::Error(std::string(logName) + ": ignoring the settings file " + file.string() + ": " + std::string(reason));
}

}  // namespace pl
