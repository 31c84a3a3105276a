#pragma once
// The leaderboard client that talks to the game-services server over HTTPS, through an HttpsTransport.
//
// Protocol (JSON bodies, UTF-8; {base} is the configured base URL without a trailing '/'):
//  - POST {base}/v1/identify            {"deviceId": "<uuid>"}
//      -> 2xx {"token": "<session token>"}
//    Sent once, when the client starts (a busy answer, HTTP 429, is sent again after its Retry-After:
//    HttpsTransport::SendRetryingWhenBusy). The device id is a random UUID made on the first start and kept in
//    <data folder>/"device-id". The token (1 to 4096 visible ASCII characters) goes with every later request as
//    "Authorization: Bearer <token>".
//  - GET  {base}/v1/boards/{key}/entries?limit=N
//      -> 2xx {"entries": [{"rank": 1, "name": "Kestrel", "score": 1234, ...}, ...]}
//    rank and score are 32-bit integers, name a string; other fields are ignored. Any other shape is an error.
//  - POST {base}/v1/boards/{key}/entries  {"name": "...", "score": 1234}
//      -> 2xx {"ok": true} accepted; anything else (another status, "ok" false or missing) is a failure.
//  A list request made while the identification is still under way waits for it; once the identification has
//  failed, list requests fail (logged, no answer). Nothing else is retried. While the network reads unreachable
//  (Application::internetReachability) no identification is sent: an info line, lists are skipped (info) and
//  uploads refused (warning); the next list or upload made while it reads reachable identifies first.
//
// Transport: https only (the base URL must be https; redirects are not followed), the peer's certificate and
// host name are verified against the configured CA file or the system's store; a connect time-out and a total
// time-out per request; an answer above the size limit is an error. Requests never block: Pump() advances them
// without waiting and delivers the answers, on the main thread.
//
// Not configured (no base URL, a base URL that is not https, a malformed key): one info line
// "Leaderboard: no service configured" when the client starts (after an error naming a bad setting); then nothing
// is ever sent and no call is answered.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/services/leaderboard_client.h"
#include "platform/services/services_config.h"

namespace pl {

class HttpsLeaderboardClient final : public LeaderboardClient {
public:
    // Checks the settings, reads or makes the device id and queues the identification (sent by the first Pump).
    explicit HttpsLeaderboardClient(ServicesConfig config);
    ~HttpsLeaderboardClient() override;

    void ListEntries(const std::string& publicKey, EntriesHandler onEntries) override;
    void UploadEntry(const std::string& publicKey, const std::string& name, int score, UploadHandler onDone) override;
    [[nodiscard]] const std::string& boardKey() const override;
    void Pump() override;

    [[nodiscard]] bool configured() const;
    // True once the service has answered the identification with a token.
    [[nodiscard]] bool identified() const;
    // Requests that have not finished yet (in flight, or waiting for the identification or for the next Pump).
    [[nodiscard]] std::size_t pendingRequests() const;
    [[nodiscard]] const std::string& deviceId() const;

    static constexpr const char* kDeviceIdFileName = "device-id";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pl
