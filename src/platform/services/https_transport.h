#pragma once
// HTTPS requests to the game-services server over libcurl's multi interface, advanced without blocking by
// Pump() on the main thread. Every request answers exactly once, inside a later Pump(), never inside Send().
//
// Transport rules: https only (redirects are not followed), TLS 1.2 at least, the peer's certificate and host name are
// always verified, against ServicesConfig::caFile when it is set, else the system's store; the connect and total
// time-outs and the answer size limit of the settings; JSON bodies ("Accept: application/json", and
// "Content-Type: application/json" on a POST); "Authorization: Bearer <token>" when a token is given.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/services_config.h"

namespace pl {

class HttpsTransport {
public:
    struct Answer {
        std::string failure;   // why the request failed; empty when a 2xx answer arrived
        long status = 0;       // the HTTP status, 0 when no answer arrived
        std::string body;      // the answer's body (also for a non-2xx status)
        bool refused = false;  // curl could not take the request, so nothing was sent (already logged)

        [[nodiscard]] bool ok() const { return failure.empty(); }
    };
    using Handler = std::function<void(Answer)>;

    // `baseUrl` as returned by CheckedBaseUrl. `logName` heads the transport's own log lines ("Online services").
    HttpsTransport(const ServicesConfig& config, std::string baseUrl, std::string logName);
    ~HttpsTransport();
    HttpsTransport(const HttpsTransport&) = delete;
    HttpsTransport& operator=(const HttpsTransport&) = delete;

    // A GET of baseUrl + pathAndQuery when `body` is empty, else a POST of it. A request that curl cannot take
    // answers with a failure at the next Pump().
    void Send(const std::string& pathAndQuery, std::string body, const std::string& bearerToken, Handler onAnswer);
    // As Send, but an HTTP 429 ("too many requests") is not answered at once: the request is sent again after the
    // answer's Retry-After (seconds; 1 s when it has none, at most kMaxBusyWait), by a later Pump, up to kBusyTries
    // sends in all; the last answer is the one handed over. One warning line per wait. Never blocks.
    void SendRetryingWhenBusy(const std::string& pathAndQuery, std::string body, const std::string& bearerToken,
                              Handler onAnswer);
    static constexpr int kBusyTries = 3;
    static constexpr std::chrono::seconds kMaxBusyWait{30};

    // Advances the requests and calls the handlers of those that finished; handlers may Send again (sent by the
    // next Pump). Dropping the transport drops its requests; their handlers are never called.
    void Pump();
    [[nodiscard]] std::size_t pending() const;

    // An https URL with a host and without query, fragment, blanks or control characters, returned without
    // trailing slashes; empty when it is not one.
    [[nodiscard]] static std::string CheckedBaseUrl(std::string url);
    // Percent-encodes a query value (RFC 3986 unreserved characters stay).
    [[nodiscard]] static std::string EscapeQueryValue(std::string_view value);
    // Visible ASCII only, at most `max` characters: for texts taken from answers into the log.
    [[nodiscard]] static std::string Printable(std::string_view s, std::size_t max = 160);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pl
