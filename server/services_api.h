#pragma once
// The services' endpoints, independent of the transport: a request in, a JSON answer out. The HTTPS server
// feeds it; tests call it directly.
//
//  GET  /v1/health                                   -> 200 {"status": "ok"}
//  POST /v1/identify        {"deviceId": "<uuid>"}   -> 200 {"token": "<64 hex>", "expiresIn": s}   (device session)
//  POST /v1/auth/anonymous  {"playerId": "<uuid>"}   -> 200 {"token": ..., "playerId": "<public id>", "expiresIn": s}
//  GET  /v1/config?environment=<[a-z0-9-]{1,32}>     -> 200 {"values": {...}}          (player session)
//  GET  /v1/boards/<key>/entries?limit=<1..100>      -> 200 {"entries": [{"rank","name","score"}, ...]} (device)
//  POST /v1/boards/<key>/entries {"name", "score"}   -> 201 {"ok": true}               (device session)
//
// Every refusal is a 4xx with {"error": "<why>"} and stores nothing: 400 a malformed body, field or parameter,
// 401 no valid session of the right kind ("Authorization: Bearer <token>"), 404 an unknown path or board, 405 a
// known path with another method, 413 a body above 4 KiB, 429 a rate limit (with retryAfter, the seconds for the
// "Retry-After" header). A storage failure answers 500.
//
// Sessions: a random 256-bit token, kept only as its SHA-256, valid for `sessionLifetime`. The ids that clients
// send are their secrets: the store keeps keyed hashes of them (HMAC-SHA-256 under the server's id key), and the
// sign-in answers a public id derived the same way, which is safe to show and log.
//
// Rate limits: identify and sign-in per address, charged before the body is read, and per device or player id,
// charged once the id is read; listings and configuration
// per session's device or player and per address, charged after the session check; uploads the same way, but
// charged only once the upload has passed every check (a malformed request does not cost the client its turn).
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "clock.h"
#include "rate_limiter.h"
#include "store.h"

namespace pl::server {

struct Limits {
    // Identify and anonymous sign-in, together: loose per address (a household or a NAT shares one), tight per
    // device or player id.
    Rule signInPerAddress{{60, std::chrono::seconds(60)}};
    Rule signInPerId{{6, std::chrono::seconds(60)}};
    Rule uploadPerSession{{1, std::chrono::seconds(5)}, {60, std::chrono::seconds(3600)}};
    Rule uploadPerAddress{{20, std::chrono::seconds(5)}, {1200, std::chrono::seconds(3600)}};
    Rule listPerSession{{60, std::chrono::seconds(60)}};
    Rule listPerAddress{{1200, std::chrono::seconds(60)}};
    Rule configPerSession{{60, std::chrono::seconds(60)}};
    Rule configPerAddress{{1200, std::chrono::seconds(60)}};

    // Without any limit per address (every simulated player of a benchmark comes from one loopback address).
    [[nodiscard]] Limits WithoutAddressLimits() const {
        Limits l = *this;
        l.signInPerAddress.clear();
        l.uploadPerAddress.clear();
        l.listPerAddress.clear();
        l.configPerAddress.clear();
        return l;
    }
    [[nodiscard]] static Limits None() { return Limits{{}, {}, {}, {}, {}, {}, {}, {}}; }
};

struct ApiSettings {
    Limits limits;
    std::chrono::seconds sessionLifetime{24 * 3600};
};

struct ApiRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;
    std::multimap<std::string, std::string> query;
    std::string body;
    std::string authorization;  // the "Authorization" header
    std::string address;        // the client's address
};

struct ApiResponse {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();
    std::optional<long long> retryAfter;  // seconds, on a 429
};

class ServicesApi {
public:
    // `idKey`: the secret of the keyed hashes (never logged or answered).
    ServicesApi(Store& store, std::string idKey, ApiSettings settings, Clock clock);

    [[nodiscard]] ApiResponse Handle(const ApiRequest& request);

    // The public id answered for a player id (also what the store's subject is derived from).
    [[nodiscard]] std::string PublicPlayerId(const std::string& playerId) const;

    static constexpr const char* kEnvironmentProduction = "production";

private:
    ApiResponse Identify(const ApiRequest& r);
    ApiResponse SignIn(const ApiRequest& r);
    ApiResponse GetConfig(const ApiRequest& r);
    ApiResponse ListEntries(const ApiRequest& r, const std::string& key);
    ApiResponse Upload(const ApiRequest& r, const std::string& key);

    // The session the request's bearer token names, of `kind`; nothing when there is none.
    std::optional<Session> Authenticate(const ApiRequest& r, const char* kind);
    // Identify and sign-in per device or player: `subject` is the keyed hash of the id (device) or the public id.
    std::optional<ApiResponse> LimitId(const Rule& perId, const std::string& subject);
    std::optional<ApiResponse> Limit(const ApiRequest& r, const Rule& perSession, const Rule& perAddress,
                                     const char* what, const std::string& sessionKey);
    ApiResponse NewSession(const char* kind, const std::string& subject, nlohmann::json extra);

    Store& store_;
    std::string idKey_;
    ApiSettings settings_;
    Clock clock_;
    RateLimiter limiter_;
};

}  // namespace pl::server
