#include "platform/services/https_leaderboard_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::size_t kMaxTokenLength = 4096;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// An https URL with a host and without query, fragment, blanks or control characters; returned without trailing
// slashes, or empty when it is not one.
std::string CheckedBaseUrl(std::string url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return {};
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return {};
    if (url[scheme.size()] == '/') return {};
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '?' || c == '#') return {};
    }
    while (url.back() == '/') url.pop_back();
    return url;
}

bool IsToken(const std::string& t) {
    return !t.empty() && t.size() <= kMaxTokenLength &&
           std::all_of(t.begin(), t.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

bool IsUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A random (version 4) UUID in lower case.
std::string NewUuid() {
    std::random_device rd;
    std::array<unsigned char, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 4) {
        const std::uint32_t r = rd();
        for (std::size_t k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0x0F];
    }
    return out;
}

// The id kept in `folder`/device-id; a new one (kept there when possible) on the first start or when the file
// does not hold one.
std::string LoadOrCreateDeviceId(const fs::path& folder) {
    const fs::path file = folder / HttpsLeaderboardClient::kDeviceIdFileName;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        if (IsUuid(text)) return text;
        Log::Warning("Leaderboard: " + file.string() + " holds no device id; making a new one");
    }
    const std::string id = NewUuid();
    const fs::path temp = folder / (std::string(HttpsLeaderboardClient::kDeviceIdFileName) + ".tmp");
    fs::create_directories(folder, ec);
    bool kept = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        out.close();
        kept = static_cast<bool>(out);
    }
    if (kept) {
        fs::rename(temp, file, ec);
        kept = !ec;
    }
    if (!kept) {
        fs::remove(temp, ec);
        Log::Warning("Leaderboard: the device id could not be kept in " + file.string() +
                     "; this session uses a new one");
    }
    return id;
}

// Visible ASCII only, at most `max` characters: for reasons taken from answers into the log.
std::string Printable(std::string_view s, std::size_t max = 160) {
    std::string out;
    for (const char c : s.substr(0, max)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (s.size() > max) out += "...";
    return out;
}

bool ReadInt32(const json& j, const char* field, int& into) {
    const auto it = j.find(field);
    if (it == j.end() || !it->is_number_integer()) return false;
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

// Parses an answer body as a JSON object; invalid JSON (including invalid UTF-8) is reported, never thrown.
bool ParseObject(const std::string& body, json& out, std::string& why) {
    out = json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        why = "the answer is not valid JSON";
        return false;
    }
    if (!out.is_object()) {
        why = "the answer is not a JSON object";
        return false;
    }
    return true;
}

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

} // namespace

struct HttpsLeaderboardClient::Impl {
    enum class Kind { Identify, List, Upload };
    enum class Identity { Pending, Identified, Failed };

    // One request in the multi handle. Owns its easy handle, header list and the buffers curl reads and writes.
    struct Transfer {
        Kind kind = Kind::List;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string url, body, answer;
        std::size_t maxAnswerBytes = 0;
        bool tooLarge = false;
        EntriesHandler onEntries;
        UploadHandler onDone;
        std::array<char, CURL_ERROR_SIZE> error{};

        Transfer() = default;
        Transfer(const Transfer&) = delete;
        Transfer& operator=(const Transfer&) = delete;
        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            curl_slist_free_all(headers);
        }
    };

    struct WaitingList {
        std::string key;
        EntriesHandler onEntries;
    };

    ServicesConfig config;
    std::string baseUrl;
    bool configured = false;
    Identity identity = Identity::Pending;
    std::string deviceId, token;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;  // added to `multi`
    std::vector<WaitingList> waiting;                  // lists asked for while the identification runs
    std::vector<std::function<void()>> deferred;       // answers for requests that could not be started

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (t.answer.size() + n > t.maxAnswerBytes) {
            t.tooLarge = true;
            return 0;  // makes curl end the transfer with CURLE_WRITE_ERROR
        }
        t.answer.append(data, n);
        return n;
    }

    ~Impl() {
        for (auto& t : transfers) curl_multi_remove_handle(multi, t->easy);
        transfers.clear();
        if (multi) curl_multi_cleanup(multi);
    }

    // Queues a request; null (logged) when curl cannot take it. An empty body makes a GET, any other a POST.
    Transfer* Start(Kind kind, const std::string& path, std::string body) {
        auto t = std::make_unique<Transfer>();
        t->kind = kind;
        t->url = baseUrl + path;
        t->body = std::move(body);
        t->maxAnswerBytes = config.maxAnswerBytes;
        t->easy = curl_easy_init();
        if (!t->easy) {
            Log::Error("Leaderboard: a request could not be prepared");
            return nullptr;
        }
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!config.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, config.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.connectTimeout.count()));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(config.timeout.count()));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(config.maxAnswerBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::Write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error.data());
        const std::string agent = "Powderline/" + Application::version();
        curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());  // curl copies option strings

        t->headers = curl_slist_append(t->headers, "Accept: application/json");
        if (!token.empty()) t->headers = curl_slist_append(t->headers, ("Authorization: Bearer " + token).c_str());
        if (!t->body.empty()) {
            t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
            t->headers = curl_slist_append(t->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            Log::Error("Leaderboard: a request could not be started");
            return nullptr;
        }
        transfers.push_back(std::move(t));
        return transfers.back().get();
    }

    std::string EntriesPath(const std::string& key) const { return "/v1/boards/" + key + "/entries"; }

    void StartList(const std::string& key, EntriesHandler onEntries) {
        const std::string path = EntriesPath(key) + "?limit=" + std::to_string(config.listLimit);
        if (Transfer* t = Start(Kind::List, path, {})) t->onEntries = std::move(onEntries);
    }

    // Why a finished transfer failed at the transport or HTTP level; empty when it brought a 2xx answer.
    std::string TransportFailure(Transfer& t, CURLcode code) const {
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return "the answer is larger than " + std::to_string(config.maxAnswerBytes) + " bytes";
        if (code != CURLE_OK) {
            const std::string detail = t.error[0] != '\0' ? std::string(t.error.data()) : curl_easy_strerror(code);
            return Printable(detail);
        }
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299) return "the service answered HTTP " + std::to_string(status);
        return {};
    }

    void Finish(Transfer& t, CURLcode code) {
        std::string why = TransportFailure(t, code);
        switch (t.kind) {
            case Kind::Identify: FinishIdentify(t, std::move(why)); break;
            case Kind::List: {
                std::vector<LeaderboardEntry> entries;
                if (why.empty()) ParseEntries(t.answer, entries, why);
                if (!why.empty()) {
                    Log::Error("Leaderboard: list failed: " + why);
                    return;
                }
                if (t.onEntries) t.onEntries(std::move(entries));
                break;
            }
            case Kind::Upload: {
                json j;
                if (why.empty() && ParseObject(t.answer, j, why)) {
                    const auto ok = j.find("ok");
                    if (ok == j.end() || !ok->is_boolean()) why = "the answer has no truth value \"ok\"";
                    else if (!ok->get<bool>()) why = "the service rejected the entry";
                }
                if (!why.empty()) Log::Error("Leaderboard: upload failed: " + why);
                if (t.onDone) t.onDone(why.empty());
                break;
            }
        }
    }

    void FinishIdentify(Transfer& t, std::string why) {
        json j;
        if (why.empty() && ParseObject(t.answer, j, why)) {
            const auto tok = j.find("token");
            if (tok == j.end() || !tok->is_string() || !IsToken(tok->get<std::string>()))
                why = "the answer has no usable \"token\"";
            else
                token = tok->get<std::string>();
        }
        std::vector<WaitingList> lists = std::move(waiting);
        waiting.clear();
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

    void Pump() {
        // Answers for requests that could not be started are due now, not inside the call that asked.
        std::vector<std::function<void()>> due = std::move(deferred);
        deferred.clear();
        if (!transfers.empty()) {
            int running = 0;
            if (const CURLMcode mc = curl_multi_perform(multi, &running); mc != CURLM_OK)
                Log::Error(std::string("Leaderboard: ") + curl_multi_strerror(mc));
            std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> done;
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                CURL* easy = m->easy_handle;
                const CURLcode code = m->data.result;
                const auto it = std::find_if(transfers.begin(), transfers.end(),
                                             [&](const auto& t) { return t->easy == easy; });
                curl_multi_remove_handle(multi, easy);
                if (it == transfers.end()) continue;
                done.emplace_back(std::move(*it), code);
                transfers.erase(it);
            }
            // Handlers run last, with this client's state settled: they may ask for new requests.
            for (auto& [t, code] : done) {
                try {
                    Finish(*t, code);
                } catch (const std::exception& ex) {
                    Log::Error(std::string("Leaderboard: an answer could not be read: ") + Printable(ex.what()));
                }
            }
        }
        for (auto& f : due) f();
    }
};

HttpsLeaderboardClient::HttpsLeaderboardClient(ServicesConfig config) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.config = std::move(config);
    if (!m.config.baseUrl.empty()) {
        m.baseUrl = CheckedBaseUrl(m.config.baseUrl);
        if (m.baseUrl.empty()) {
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
    InitCurlOnce();
    m.multi = curl_multi_init();
    const fs::path folder = m.config.dataFolder.empty() ? Application::persistentDataPath() : m.config.dataFolder;
    m.deviceId = LoadOrCreateDeviceId(folder);
    const json body = {{"deviceId", m.deviceId}};
    if (!m.multi || !m.Start(Impl::Kind::Identify, "/v1/identify", body.dump())) {
        m.identity = Impl::Identity::Failed;
        Log::Error("Leaderboard: identification failed: the request could not be started");
    }
}

HttpsLeaderboardClient::~HttpsLeaderboardClient() = default;

void HttpsLeaderboardClient::ListEntries(const std::string& publicKey, EntriesHandler onEntries) {
    Impl& m = *impl_;
    if (!m.configured || !MayList(publicKey)) return;
    switch (m.identity) {
        case Impl::Identity::Pending: m.waiting.push_back({publicKey, std::move(onEntries)}); break;
        case Impl::Identity::Identified: m.StartList(publicKey, std::move(onEntries)); break;
        case Impl::Identity::Failed: Log::Error("Leaderboard: list failed: the device is not identified"); break;
    }
}

void HttpsLeaderboardClient::UploadEntry(const std::string& publicKey, const std::string& name, int score,
                                         UploadHandler onDone) {
    Impl& m = *impl_;
    if (!m.configured || !MayUpload(publicKey, name, identified())) return;
    const json body = {{"name", name}, {"score", score}};
    // Bytes that are not UTF-8 are sent as U+FFFD rather than failing the upload.
    std::string text = body.dump(-1, ' ', false, json::error_handler_t::replace);
    if (Impl::Transfer* t = m.Start(Impl::Kind::Upload, m.EntriesPath(publicKey), std::move(text))) {
        t->onDone = std::move(onDone);
    } else if (onDone) {
        m.deferred.push_back([onDone = std::move(onDone)] { onDone(false); });
    }
}

const std::string& HttpsLeaderboardClient::boardKey() const { return impl_->config.publicKey; }
void HttpsLeaderboardClient::Pump() {
    if (impl_->configured) impl_->Pump();
}
bool HttpsLeaderboardClient::configured() const { return impl_->configured; }
bool HttpsLeaderboardClient::identified() const { return impl_->identity == Impl::Identity::Identified; }
std::size_t HttpsLeaderboardClient::pendingRequests() const {
    return impl_->transfers.size() + impl_->waiting.size() + impl_->deferred.size();
}
const std::string& HttpsLeaderboardClient::deviceId() const { return impl_->deviceId; }

} // namespace pl
