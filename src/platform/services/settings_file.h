#pragma once
// The small JSON settings files of the services: where one is and how its top level is read. The caller reads
// the fields and logs a bad one with LogIgnoredSettingsFile, so that every refusal reads the same.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace pl {

// $`environmentVariable` when that is set and not empty, else Application::persistentDataPath()/`fileName`.
[[nodiscard]] std::filesystem::path SettingsFilePath(const char* environmentVariable, const char* fileName);

// The JSON object in `file`. Nothing, without a log line, when there is no such file; nothing after
// LogIgnoredSettingsFile when it is not a regular file (a directory, FIFO, ...), is too large, cannot be read,
// is not valid JSON or is not an object.
[[nodiscard]] std::optional<nlohmann::json> ReadSettingsFile(const std::filesystem::path& file,
                                                             std::string_view logName);

// "<logName>: ignoring the settings file <file>: <reason>" as an error.
void LogIgnoredSettingsFile(std::string_view logName, const std::filesystem::path& file, std::string_view reason);

}  // namespace pl
