#pragma once
// Settings of the online services, read from a small JSON file:
//   {"baseUrl": "https://scores.example.org", "publicKey": "<64 lower-case hex digits>", "caFile": "ca.pem"}
//  - The file is $POWDERLINE_SERVICES_CONFIG when that is set and not empty, else
//    Application::persistentDataPath()/"services.json".
//  - The leaderboard client uses all three; the online services (start-up, sign-in, remote configuration) use
//    "baseUrl" and "caFile" and ignore "publicKey".
//  - "caFile" is optional: a PEM bundle of the certificate authorities to trust instead of the system's store; a
//    relative path is taken from the settings file's folder.
//  - No file: the empty settings (the services are not configured), without a log line of their own. A file that
//    cannot be read or parsed, or whose fields have the wrong JSON types: an error naming the file and the reason,
//    and the empty settings.
// The values are checked by the client that uses them (an https base URL, a well-formed key), so that a setting
// given in code is checked the same way. The key is never written to the log.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace pl {

struct ServicesConfig {
    static constexpr const char* kEnvironmentVariable = "POWDERLINE_SERVICES_CONFIG";
    static constexpr const char* kFileName = "services.json";

    std::string baseUrl;           // empty: not configured
    std::string publicKey;         // the leaderboard's key
    std::filesystem::path caFile;  // empty: the system's certificate store
    // Folder of the "device-id" file; empty: Application::persistentDataPath() when the client starts.
    std::filesystem::path dataFolder;
    // Limits of every request (not in the file; tests shorten them).
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds timeout{10'000};  // whole request, connection included
    std::size_t maxAnswerBytes = 1 << 20;       // a larger answer is an error
    int listLimit = 100;                        // entries asked for by a list request
    // The clock that times the waits before a retry; empty: std::chrono::steady_clock (tests drive their own).
    std::function<std::chrono::steady_clock::time_point()> clock;

    // The file named above.
    [[nodiscard]] static std::filesystem::path FilePath();
    [[nodiscard]] static ServicesConfig Load();
    [[nodiscard]] static ServicesConfig LoadFile(const std::filesystem::path& file);
};

}  // namespace pl
