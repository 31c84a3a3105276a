/*
 * Answers one request at a time: Handle picks a handler by path, then by method, and turns an
 * exception into a 500. A handler returns at the first check that fails, so a session or an upload
 * is stored only after the last one. CheckMembers, Limit and LimitId share a convention: an empty
 * optional means go on, a value is the refusal to return. Sign-in makes a session through
 * NewSession; GetConfig, ListEntries and Upload find it through Authenticate and use its subject
 * to key their rate limits.
 */
#include "services_api.h"

#include <spdlog/spdlog.h>

#include <utility>

#include "crypto.h"
#include "validation.h"

namespace pl::server {
namespace {

using nlohmann::json;
namespace v = validation;

ApiResponse Error(int status, std::string why) { return {status, json{{"error", std::move(why)}}, std::nullopt}; }

// The first value of a query parameter; nothing when it is absent.
std::optional<std::string> Param(const ApiRequest& r, const std::string& name) {
    const auto it = r.query.find(name);
    if (it == r.query.end()) return std::nullopt;
    return it->second;
}

// A body that is an object with exactly the members named (each present), or the refusal.
std::optional<ApiResponse> CheckMembers(const json& body, std::initializer_list<const char*> names) {
    // A body that is not an object contains no member, so an array or a number is refused here
    // too. Missing names are reported first: a body with name and x, checked against name and
    // score, is told of the missing score.
    for (const char* n : names)
        if (!body.contains(n)) return Error(400, std::string("the body has no \"") + n + "\"");
    // With each name known to be present, an equal count proves there is no extra member, provided
    // the names are distinct.
    if (body.size() != names.size()) return Error(400, "the body has members other than the ones expected");
    return std::nullopt;
}

constexpr std::string_view kBoardsPrefix = "/v1/boards/";
constexpr std::string_view kEntriesSuffix = "/entries";

}  // namespace

ServicesApi::ServicesApi(Store& store, std::string idKey, ApiSettings settings, Clock clock)
    : store_(store), idKey_(std::move(idKey)), settings_(std::move(settings)), clock_(clock), limiter_(clock) {}

std::string ServicesApi::PublicPlayerId(const std::string& playerId) const {
    // The "player:" prefix, against "device:" in Identify, keeps one UUID used for both from
    // giving matching ids. A different idKey_ would give the same player another id.
    return HmacSha256Hex(idKey_, "player:" + playerId).substr(0, 32);
}

ApiResponse ServicesApi::Handle(const ApiRequest& r) {
    try {
        const std::string& p = r.path;
        const auto route = [&](const char* method, auto&& handler) -> ApiResponse {
            if (r.method != method) return Error(405, "method not allowed");
            return handler();
        };
        if (p == "/v1/health") return route("GET", [] { return ApiResponse{200, json{{"status", "ok"}}, {}}; });
        if (p == "/v1/identify") return route("POST", [&] { return Identify(r); });
        if (p == "/v1/auth/anonymous") return route("POST", [&] { return SignIn(r); });
        if (p == "/v1/config") return route("GET", [&] { return GetConfig(r); });
        // The length test stops prefix and suffix from sharing a slash: "/v1/boards/entries" has
        // 18 characters, passes the other two tests, and would make the key length 18 - 11 - 8
        // wrap below zero. For "/v1/boards/ab/entries", 21 characters, the key is the 2 characters
        // from position 11.
        if (p.size() > kBoardsPrefix.size() + kEntriesSuffix.size() && p.starts_with(kBoardsPrefix) &&
            p.ends_with(kEntriesSuffix)) {
            const std::string key =
                p.substr(kBoardsPrefix.size(), p.size() - kBoardsPrefix.size() - kEntriesSuffix.size());
            if (r.method == "GET") return ListEntries(r, key);
            if (r.method == "POST") return Upload(r, key);
            return Error(405, "method not allowed");
        }
        return Error(404, "no such resource");
    } catch (const std::exception& ex) {
        // The exception's text goes to the log only; the client gets a fixed sentence.
        spdlog::error("{} {}: {}", r.method, r.path, ex.what());
        return Error(500, "the service could not answer");
    }
}

std::optional<Session> ServicesApi::Authenticate(const ApiRequest& r, const char* kind) {
    constexpr std::string_view bearer = "Bearer ";
    if (!r.authorization.starts_with(bearer)) return std::nullopt;
    const std::string token = r.authorization.substr(bearer.size());
    if (!v::IsToken(token)) return std::nullopt;
    std::optional<Session> s = store_.FindSession(Sha256Hex(token), UnixSeconds(clock_()));
    // A player's token on a board endpoint counts as no session, so the client sees the same 401
    // as for an expired one.
    if (!s || s->kind != kind) return std::nullopt;
    return s;
}

std::optional<ApiResponse> ServicesApi::Limit(const ApiRequest& r, const Rule& perSession, const Rule& perAddress,
                                              const char* what, const std::string& sessionKey) {
    std::vector<RateLimiter::Charge> charges;
    // The sign-in handlers have no session yet and pass an empty key, so only the address is
    // charged. Elsewhere the key is the session's subject, not its token: signing in again brings
    // no fresh allowance.
    if (!sessionKey.empty()) charges.push_back({std::string(what) + ":s:" + sessionKey, &perSession});
    charges.push_back({std::string(what) + ":a:" + r.address, &perAddress});
    const RateLimiter::Decision d = limiter_.Take(charges);
    if (d.allowed) return std::nullopt;
    ApiResponse res = Error(429, "too many requests");
    res.retryAfter = d.retryAfter.count();
    return res;
}

std::optional<ApiResponse> ServicesApi::LimitId(const Rule& perId, const std::string& subject) {
    // Identify and SignIn share this key prefix, but a device subject has 64 digits and a public
    // player id 32, so the two are counted separately.
    const RateLimiter::Decision d = limiter_.Take({{"signin:id:" + subject, &perId}});
    if (d.allowed) return std::nullopt;
    ApiResponse res = Error(429, "too many requests");
    res.retryAfter = d.retryAfter.count();
    return res;
}

ApiResponse ServicesApi::NewSession(const char* kind, const std::string& subject, json extra) {
    const std::string token = RandomHex(32);
    const long long now = UnixSeconds(clock_());
    // Only the hash is stored, so the token cannot be read back from the database later. With the
    // default lifetime of 86400 seconds, a session made at second 1000 expires at 87400 and is
    // already refused in that second.
    store_.AddSession(Sha256Hex(token), Session{kind, subject}, now + settings_.sessionLifetime.count(), now);
    extra["token"] = token;
    extra["expiresIn"] = settings_.sessionLifetime.count();
    return {200, std::move(extra), std::nullopt};
}

ApiResponse ServicesApi::Identify(const ApiRequest& r) {
    if (auto refused = Limit(r, {}, settings_.limits.signInPerAddress, "signin", {})) return *refused;
    std::string why;
    const std::optional<json> body = v::ParseBody(r.body, why);
    // ParseBody signals failure in one way, so the size is compared here to choose between too
    // large and malformed.
    if (!body) return Error(r.body.size() > v::kMaxBodyBytes ? 413 : 400, why);
    if (auto bad = CheckMembers(*body, {"deviceId"})) return *bad;
    const json& id = (*body)["deviceId"];
    // The type test must come first: get on a value that is not a string throws, which Handle
    // would answer with a 500.
    if (!id.is_string() || !v::IsUuid(id.get<std::string>())) return Error(400, "deviceId is not a lower-case UUID");
    const std::string subject = HmacSha256Hex(idKey_, "device:" + id.get<std::string>());
    if (auto refused = LimitId(settings_.limits.signInPerId, subject)) return *refused;
    return NewSession("device", subject, json::object());
}

ApiResponse ServicesApi::SignIn(const ApiRequest& r) {
    if (auto refused = Limit(r, {}, settings_.limits.signInPerAddress, "signin", {})) return *refused;
    std::string why;
    const std::optional<json> body = v::ParseBody(r.body, why);
    if (!body) return Error(r.body.size() > v::kMaxBodyBytes ? 413 : 400, why);
    if (auto bad = CheckMembers(*body, {"playerId"})) return *bad;
    const json& id = (*body)["playerId"];
    if (!id.is_string() || !v::IsUuid(id.get<std::string>())) return Error(400, "playerId is not a lower-case UUID");
    const std::string publicId = PublicPlayerId(id.get<std::string>());
    if (auto refused = LimitId(settings_.limits.signInPerId, publicId)) return *refused;
    return NewSession("player", publicId, json{{"playerId", publicId}});
}

ApiResponse ServicesApi::GetConfig(const ApiRequest& r) {
    const std::optional<Session> session = Authenticate(r, "player");
    if (!session) return Error(401, "no valid session");
    if (auto refused =
            Limit(r, settings_.limits.configPerSession, settings_.limits.configPerAddress, "config", session->subject))
        return *refused;
    const std::optional<std::string> env = Param(r, "environment");
    if (!env || !v::IsEnvironment(*env)) return Error(400, "environment is not 1 to 32 of a-z, 0-9 and '-'");
    json values = json::object();
    for (const auto& [key, text] : store_.Config(*env)) {
        // The stored text has to be JSON in itself: "1.4" with its quotes becomes a string, while
        // a bare word such as beta is discarded. Such a key is skipped so that the others still
        // reach the client.
        json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) {
            spdlog::warn("configuration {}: the value of a key is not JSON; it is left out", *env);
            continue;
        }
        values[key] = std::move(value);
    }
    return {200, json{{"values", std::move(values)}}, std::nullopt};
}

ApiResponse ServicesApi::ListEntries(const ApiRequest& r, const std::string& key) {
    const std::optional<Session> session = Authenticate(r, "device");
    if (!session) return Error(401, "no valid session");
    if (auto refused =
            Limit(r, settings_.limits.listPerSession, settings_.limits.listPerAddress, "list", session->subject))
        return *refused;
    if (!v::IsBoardKey(key)) return Error(400, "the board key is not 64 lower-case hexadecimal digits");
    int limit = v::kMaxLimit;
    if (const std::optional<std::string> text = Param(r, "limit")) {
        std::string why;
        const std::optional<int> checked = v::CheckLimit(*text, why);
        if (!checked) return Error(400, why);
        limit = *checked;
    }
    // Top gives an empty list for an unknown board as well as for an empty one, so the 404 needs
    // this separate question.
    if (!store_.HasBoard(key)) return Error(404, "no such board");
    json entries = json::array();
    for (const RankedEntry& e : store_.Top(key, limit))
        entries.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}});
    return {200, json{{"entries", std::move(entries)}}, std::nullopt};
}

ApiResponse ServicesApi::Upload(const ApiRequest& r, const std::string& key) {
    const std::optional<Session> session = Authenticate(r, "device");
    if (!session) return Error(401, "no valid session");
    if (!v::IsBoardKey(key)) return Error(400, "the board key is not 64 lower-case hexadecimal digits");
    std::string why;
    const std::optional<json> body = v::ParseBody(r.body, why);
    if (!body) return Error(r.body.size() > v::kMaxBodyBytes ? 413 : 400, why);
    if (auto bad = CheckMembers(*body, {"name", "score"})) return *bad;
    const json& nameValue = (*body)["name"];
    if (!nameValue.is_string()) return Error(400, "the name is not a text");
    const std::optional<std::string> name = v::CheckName(nameValue.get<std::string>(), why);
    if (!name) return Error(400, why);
    const std::optional<int> score = v::CheckScore((*body)["score"], why);
    if (!score) return Error(400, why);
    // AddUpload throws for an unknown board, which would reach the client as a 500 instead.
    if (!store_.HasBoard(key)) return Error(404, "no such board");
    // Charged only for an upload that would be kept, so a client's malformed request does not cost its turn.
    if (auto refused =
            Limit(r, settings_.limits.uploadPerSession, settings_.limits.uploadPerAddress, "upload", session->subject))
        return *refused;
    store_.AddUpload(key, session->subject, *name, *score, UnixSeconds(clock_()));
    return {201, json{{"ok", true}}, std::nullopt};
}

}  // namespace pl::server
