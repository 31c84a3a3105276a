#pragma once
// Settings of the advertisement service, read from a small JSON file:
//   {"gameId": "<the game's identifier with the ad network>", "testMode": true, "breakSeconds": 5}
//  - The file is $POWDERLINE_ADS_CONFIG when that is set and not empty, else
//    Application::persistentDataPath()/"ads.json".
//  - Every field is optional. There is no built-in identifier: without one the game initialises the service
//    with an empty identifier (the desktop service needs none). Test mode is on unless the file turns it off.
//    "breakSeconds" is the length of the desktop service's sponsor break in seconds of real time, held in
//    [kMinBreakSeconds, kMaxBreakSeconds].
//  - No file: the defaults, without a log line. A file that cannot be read or parsed, or a field of the wrong
//    JSON type: an error naming the file and the reason, and the defaults for the whole file.
// The identifier is never written to the log.
#include <filesystem>
#include <string>

namespace pl {

struct AdsConfig {
    static constexpr const char* kEnvironmentVariable = "POWDERLINE_ADS_CONFIG";
    static constexpr const char* kFileName = "ads.json";
    static constexpr float kMinBreakSeconds = 1.f;
    static constexpr float kMaxBreakSeconds = 30.f;

    std::string gameId;
    bool testMode = true;
    float breakSeconds = 5.f;

    [[nodiscard]] static std::filesystem::path FilePath();
    [[nodiscard]] static AdsConfig Load();
    [[nodiscard]] static AdsConfig LoadFile(const std::filesystem::path& file);
};

}  // namespace pl
