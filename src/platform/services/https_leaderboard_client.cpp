#include "platform/services/https_leaderboard_client.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/https_transport.h"
#include "platform/services/persistent_id.h"
#include "platform/services/service_answer.h"
#include "platform/services/service_host.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kLogName = "Leaderboard";
using service_answer::IsToken;
using service_answer::ParseObject;

// Range-checks before narrowing and leaves the target untouched on failure. 2147483647 is
// accepted, 2147483648 is refused, and so is 3.0, because the parser stores it as a floating-point
// number.
bool ReadInt32(const json& j, const char* field, int& into) {
    const auto it = j.find(field);
    if (it == j.end() || !it->is_number_integer()) return false;
    // The parser stores non-negative integers as unsigned, and they must be compared that way:
    // 18446744073709551615 read as a signed 64-bit value would become -1 and pass the check below.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        into = static_cast<int>(v);
        return true;
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    into = static_cast<int>(v);
    return true;
}

// Accepts the list as a whole or not at all: one malformed entry ends the parse with its
// zero-based index in the reason. Entries read before it stay in the output, so a caller must look
// at the result or the reason before using them. An empty list is valid.
bool ParseEntries(const std::string& body, std::vector<LeaderboardEntry>& entries, std::string& why) {
    json j;
    if (!ParseObject(body, j, why)) return false;
    const auto list = j.find("entries");
    if (list == j.end() || !list->is_array()) {
        why = "the answer has no \"entries\" list";
        return false;
    }
    entries.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        LeaderboardEntry entry;
        // find is meant for objects, so for another kind of value the end iterator stands in; the
        // is_object test below then fails first and name is never dereferenced.
        const auto name = e.is_object() ? e.find("name") : e.end();
        if (!e.is_object() || !ReadInt32(e, "rank", entry.rank) || !ReadInt32(e, "score", entry.score) ||
            name == e.end() || !name->is_string()) {
            why = "entry " + std::to_string(i) + " has no integer rank and score or no text name";
            return false;
        }
        entry.name = name->get<std::string>();
        entries.push_back(std::move(entry));
    }
    return true;
}

}  // namespace

struct HttpsLeaderboardClient::Impl {
    // Offline: the network read unreachable when an identification was due; the next list or upload made while
    // it reads reachable starts one.
    enum class Identity { Pending, Identified, Failed, Offline };
    using Answer = HttpsTransport::Answer;

    struct WaitingList {
        std::string key;
        EntriesHandler onEntries;
    };

    ServicesConfig config;
    bool configured = false;
    Identity identity = Identity::Pending;
    std::string deviceId, token;
    std::vector<WaitingList> waiting;  // lists asked for while the identification runs
    // Last, so that it goes first: its handlers point into this object and are dropped with it, never called.
    std::unique_ptr<HttpsTransport> transport;

    std::string EntriesPath(const std::string& key) const { return "/v1/boards/" + key + "/entries"; }

    void StartIdentify() {
        const json body = {{"deviceId", deviceId}};
        transport->SendRetryingWhenBusy("/v1/identify", body.dump(), {}, [this](Answer a) { FinishIdentify(a); });
    }

    void StartList(const std::string& key, EntriesHandler onEntries) {
        const std::string path = EntriesPath(key) + "?limit=" + std::to_string(config.listLimit);
        transport->Send(path, {}, token,
                        [this, onEntries = std::move(onEntries)](Answer a) { FinishList(a, onEntries); });
    }

    void StartUpload(const std::string& key, std::string body, UploadHandler onDone) {
        transport->Send(EntriesPath(key), std::move(body), token,
                        [this, onDone = std::move(onDone)](Answer a) { FinishUpload(a, onDone); });
    }

    // A list that was never sent (the transport logged why) has no answer.
    void FinishList(const Answer& answer, const EntriesHandler& onEntries) const {
        if (answer.refused) return;
        std::string why = answer.failure;
        std::vector<LeaderboardEntry> entries;
        // The body is parsed only if the transport reported no failure; from here on the reason
        // alone decides, and a non-empty one keeps partly read entries from the handler.
        if (why.empty()) ParseEntries(answer.body, entries, why);
        if (!why.empty()) {
            Log::Error("Leaderboard: list failed: " + why);
            return;
        }
        if (onEntries) onEntries(std::move(entries));
    }

    // An upload that was never sent (the transport logged why) answers false without a line of its own.
    void FinishUpload(const Answer& answer, const UploadHandler& onDone) const {
        std::string why = answer.failure;
        if (!answer.refused) {
            json j;
            if (why.empty() && ParseObject(answer.body, j, why)) {
                const auto ok = j.find("ok");
                if (ok == j.end() || !ok->is_boolean())
                    why = "the answer has no truth value \"ok\"";
                else if (!ok->get<bool>())
                    why = "the service rejected the entry";
            }
            if (!why.empty()) Log::Error("Leaderboard: upload failed: " + why);
        }
        if (onDone) onDone(why.empty());
    }

    static bool NetworkUnreachable() {
        return Application::internetReachability() == NetworkReachability::NotReachable;
    }

    // Identifies now unless the network reads unreachable (then Offline, with one info line).
    void IdentifyUnlessOffline() {
        if (NetworkUnreachable()) {
            identity = Identity::Offline;
            Log::Info("Leaderboard: not identified, the network is unreachable");
            return;
        }
        identity = Identity::Pending;
        StartIdentify();
    }

    void FinishIdentify(const Answer& answer) {
        std::string why = answer.refused ? std::string("the request could not be started") : answer.failure;
        json j;
        if (why.empty() && ParseObject(answer.body, j, why)) {
            const auto tok = j.find("token");
            if (tok == j.end() || !tok->is_string() || !IsToken(tok->get<std::string>()))
                why = "the answer has no usable \"token\"";
            else
                token = tok->get<std::string>();
        }
        std::vector<WaitingList> lists = std::move(waiting);
        waiting.clear();
        if (!why.empty() && NetworkUnreachable()) {  // a normal state, not a fault
            identity = Identity::Offline;
            Log::Info("Leaderboard: not identified, the network is unreachable");
            if (!lists.empty())
                Log::Info("Leaderboard: " + std::to_string(lists.size()) +
                          " list request(s) dropped, the network is unreachable");
            return;
        }
        if (!why.empty()) {
            identity = Identity::Failed;
            Log::Error("Leaderboard: identification failed: " + why);
            if (!lists.empty())
                Log::Error("Leaderboard: " + std::to_string(lists.size()) +
                           " list request(s) dropped, the device is not identified");
            return;
        }
        identity = Identity::Identified;
        Log::Info("Leaderboard: device identified");
        for (auto& w : lists) StartList(w.key, std::move(w.onEntries));
    }
};

HttpsLeaderboardClient::HttpsLeaderboardClient(ServicesConfig config) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.config = std::move(config);
    std::string baseUrl;
    if (!m.config.baseUrl.empty()) {
        baseUrl = HttpsTransport::CheckedBaseUrl(m.config.baseUrl);
        if (baseUrl.empty()) {
            Log::Error("Leaderboard: the base URL setting is not an https URL with a host; it is not used");
        } else if (!IsBoardKey(m.config.publicKey)) {
            Log::Error("Leaderboard: the publicKey setting is not 64 lower-case hexadecimal digits");
        } else {
            m.configured = true;
        }
    }
    if (!m.configured) {
        m.config.publicKey.clear();
        Log::Info("Leaderboard: no service configured");
        return;
    }
    m.transport = std::make_unique<HttpsTransport>(m.config, std::move(baseUrl), kLogName);
    const fs::path folder = m.config.dataFolder.empty() ? Application::persistentDataPath() : m.config.dataFolder;
    m.deviceId = LoadOrCreatePersistentId(folder, kDeviceIdFileName, kLogName, "device id");
    if (IsLoopbackHost(UrlHost(baseUrl))) Application::SetServiceOnLoopback(true);
    m.IdentifyUnlessOffline();
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
HttpsLeaderboardClient::~HttpsLeaderboardClient() = default;

void HttpsLeaderboardClient::ListEntries(const std::string& publicKey, EntriesHandler onEntries) {
    Impl& m = *impl_;
    if (!m.configured || !MayList(publicKey)) return;
    if (m.identity == Impl::Identity::Offline) m.IdentifyUnlessOffline();
    switch (m.identity) {
        case Impl::Identity::Offline:
            Log::Info("Leaderboard: list skipped, the network is unreachable");
            break;
        case Impl::Identity::Pending:
            m.waiting.push_back({publicKey, std::move(onEntries)});
            break;
        case Impl::Identity::Identified:
            m.StartList(publicKey, std::move(onEntries));
            break;
        case Impl::Identity::Failed:
            Log::Error("Leaderboard: list failed: the device is not identified");
            break;
    }
}

void HttpsLeaderboardClient::UploadEntry(const std::string& publicKey, const std::string& name, int score,
                                         UploadHandler onDone) {
    Impl& m = *impl_;
    if (!m.configured) return NoteRefusal();
    if (m.identity == Impl::Identity::Offline) {
        m.IdentifyUnlessOffline();
        if (m.identity == Impl::Identity::Offline) {
            // An entry the service would refuse anyway stays an error; a good one waits for no network.
            if (!MayUpload(publicKey, name, true)) return;
            Log::Warning("Leaderboard: upload skipped, the network is unreachable");
            return NoteRefusal();
        }
    }
    if (!MayUpload(publicKey, name, identified())) return;
    const json body = {{"name", name}, {"score", score}};
    // Bytes that are not UTF-8 are sent as U+FFFD rather than failing the upload.
    m.StartUpload(publicKey, body.dump(-1, ' ', false, json::error_handler_t::replace), std::move(onDone));
}

const std::string& HttpsLeaderboardClient::boardKey() const { return impl_->config.publicKey; }
void HttpsLeaderboardClient::Pump() {
    // There is no transport when the client is not configured, so pumping it does nothing.
    if (impl_->transport) impl_->transport->Pump();
}
bool HttpsLeaderboardClient::configured() const { return impl_->configured; }
bool HttpsLeaderboardClient::identified() const { return impl_->identity == Impl::Identity::Identified; }
std::size_t HttpsLeaderboardClient::pendingRequests() const {
    // Waiting lists are not yet known to the transport and are added separately: an unfinished
    // identification with 2 lists behind it counts as 3.
    return (impl_->transport ? impl_->transport->pending() : 0) + impl_->waiting.size();
}
const std::string& HttpsLeaderboardClient::deviceId() const { return impl_->deviceId; }

}  // namespace pl
