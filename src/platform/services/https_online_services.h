#pragma once
// The online services over HTTPS, talking to the game-services server at the configured base URL (the same
// settings file and "baseUrl" as the leaderboard client; no board key is needed here).
//
// Protocol (JSON bodies, UTF-8; {base} is the base URL without a trailing '/'):
//  - Start-up (InitializeAsync) sends nothing: it checks the settings and loads the configuration kept by
//    earlier plays, and completes at the next Pump().
//  - POST {base}/v1/auth/anonymous  {"playerId": "<uuid>"}
//      -> 2xx {"token": "<session token>", "playerId": "<public id>", ...}; a busy answer (HTTP 429) is sent
//      again after its Retry-After (HttpsTransport::SendRetryingWhenBusy) before the sign-in fails
//    The player id sent is a random UUID made on the first sign-in and kept in <data folder>/"player-id" (mode
//    0600): the player's secret, never logged. The signed-in player's identifier (playerId()) is the public id
//    the service answers (1 to 64 letters, digits, '-' and '_'), derived from it. The token (1 to 4096 visible ASCII
//    characters) is kept in memory only, never logged or written, and goes with every later request as "Authorization:
//    Bearer <token>".
//  - GET  {base}/v1/config?environment=<name>
//      -> 2xx {"values": {"Version": "1.0.0", ...}}
//    "values" must be a JSON object; its members are the configuration (texts are read by GetString, values of
//    other types read as the default, with a warning). Any other shape is a failed fetch.
//  Nothing is retried. The data folder is ServicesConfig::dataFolder, else Application::persistentDataPath().
//
// Kept configuration: each successful fetch is kept per environment in memory and in
// <data folder>/"remote-config.json" ({"<environment>": {values...}}), which the start-up reads back; a failed
// fetch answers with it (origin Cached), or with an empty configuration when there is none (origin Default).
// An unreadable kept file is ignored with a warning.
//
// Transport: see HttpsTransport (https only, certificate and host name verified, time-outs, size limit).
//
// A configured service whose host is on loopback (127.0.0.0/8, ::1, localhost) makes the loopback interface
// count as a network for Application::internetReachability().
//
// Not configured (no base URL, or one that is not https): one info line "Online services: no service
// configured" when the object is made (after an error naming a bad setting); nothing is ever sent, the
// start-up fails.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/services/online_services.h"
#include "platform/services/services_config.h"

namespace pl {

class HttpsOnlineServices final : public OnlineServices {
public:
    explicit HttpsOnlineServices(ServicesConfig config);
    ~HttpsOnlineServices() override;

    [[nodiscard]] bool configured() const override;
    void InitializeAsync(Completion done) override;
    [[nodiscard]] bool isSignedIn() const override;
    void SignInAnonymouslyAsync(Completion done) override;
    [[nodiscard]] const std::string& playerId() const override;
    void SetEnvironmentName(std::string name) override;
    [[nodiscard]] const std::string& environmentName() const override;
    void FetchConfigs(const ConfigAttributes& user, const ConfigAttributes& app) override;
    [[nodiscard]] std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    void Pump() override;

    [[nodiscard]] bool initialized() const;
    // Requests and answers that have not been delivered yet.
    [[nodiscard]] std::size_t pendingRequests() const;

    static constexpr const char* kPlayerIdFileName = "player-id";
    static constexpr const char* kKeptConfigFileName = "remote-config.json";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pl
