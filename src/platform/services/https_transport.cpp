/*
 * Sends HTTPS requests through one curl multi handle and hands each outcome to its handler from
 * Pump(). Send builds a Transfer and adds it to the handle; Pump lets curl advance, collects the
 * finished transfers and calls the handlers at the very end. Requests that cannot start wait in a
 * second list, and busy answers to be retried wait in a third until their time comes. A handler is
 * thus called from Pump only, never from within Send, and it is dropped uncalled if the transport
 * is destroyed first.
 */
#include "platform/services/https_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace pl {
namespace {

// curl's global set-up must precede its other calls and be done once per process, however many
// transports are made.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpsTransport::Impl {
    // One request in the multi handle. Owns its easy handle, header list and the buffers curl reads and writes.
    struct Transfer {
        // The destructor frees the easy handle before the header list and the buffers, since the
        // handle refers to them.
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string url, body, answer;
        std::string path, token;  // as sent, for a retry
        int tries = 0;            // sends made when it retries when busy; 0: it does not
        std::size_t maxAnswerBytes = 0;
        bool tooLarge = false;
        Handler onAnswer;
        std::array<char, CURL_ERROR_SIZE> error{};

        // Not copyable: curl holds the addresses of this object and its members, and a copy would
        // free the same handles twice.
        Transfer() = default;
        Transfer(const Transfer&) = delete;
        Transfer& operator=(const Transfer&) = delete;
        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            curl_slist_free_all(headers);
        }
    };

    ServicesConfig config;
    std::string baseUrl, logName;
    CURLM* multi = nullptr;
    // Held by pointer, so a Transfer keeps its address when the vector grows or an entry is
    // erased.
    std::vector<std::unique_ptr<Transfer>> transfers;  // added to `multi`
    std::vector<std::pair<Handler, Answer>> refused;   // requests that could not start, answered at the next Pump
    // Requests answered HTTP 429, waiting to be sent again at `due`.
    struct Parked {
        std::chrono::steady_clock::time_point due;
        std::string path, body, token;
        Handler onAnswer;
        int tries = 0;
    };
    std::vector<Parked> parked;

    // The configured clock, when there is one, decides when parked requests are due; curl's own
    // time-outs do not use it.
    [[nodiscard]] std::chrono::steady_clock::time_point Now() const {
        return config.clock ? config.clock() : std::chrono::steady_clock::now();
    }

    // Collects the body as it arrives and stops at the limit, which also covers answers that
    // announce no length. With a limit of 100 and 90 bytes held, a piece of 20 makes 110 and ends
    // the transfer; a piece of 10 still fits.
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

    // Easy handles must leave the multi handle before they are cleaned up, and the multi handle
    // goes last.
    ~Impl() {
        for (auto& t : transfers) curl_multi_remove_handle(multi, t->easy);
        transfers.clear();
        if (multi) curl_multi_cleanup(multi);
    }

    // Logs and queues a failure for a request that never reached the network. The refused flag
    // tells it apart from a request that failed on the way.
    void Refuse(Handler onAnswer, std::string why) {
        Log::Error(logName + ": " + why);
        Answer a;
        a.failure = std::move(why);
        a.refused = true;
        refused.emplace_back(std::move(onAnswer), std::move(a));
    }

    // Starts one request: an empty body makes it a GET, any other a POST. tries is the number of
    // this send, counted from 1, or 0 for a request that is not repeated when busy.
    void Send(const std::string& pathAndQuery, std::string body, const std::string& token, Handler onAnswer,
              int tries = 0) {
        // Answered at a later Pump like any failure, but neither logged nor marked refused.
        if (Application::offline()) {  // the host holds the network offline: nothing is sent
            Answer a;
            a.failure = "the network is unreachable";
            refused.emplace_back(std::move(onAnswer), std::move(a));
            return;
        }
        if (!multi) return Refuse(std::move(onAnswer), "a request could not be prepared");
        auto t = std::make_unique<Transfer>();
        t->url = baseUrl + pathAndQuery;
        t->body = std::move(body);
        // Only a request that may be repeated needs its path and token again; the body is kept in
        // any case, because curl reads from it.
        if (tries > 0) {
            t->path = pathAndQuery;
            t->token = token;
            t->tries = tries;
        }
        t->maxAnswerBytes = config.maxAnswerBytes;
        t->onAnswer = std::move(onAnswer);
        t->easy = curl_easy_init();
        if (!t->easy) return Refuse(std::move(t->onAnswer), "a request could not be prepared");
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // A redirect is not followed, so a 3xx answer reaches Result and fails there as a status
        // outside 200 to 299.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for its time-outs, which would disturb a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 makes curl check that the certificate names the host; the peer check above covers only
        // the chain of trust.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Sets the lowest version accepted; newer ones can still be negotiated.
        curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        if (!config.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, config.caFile.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.connectTimeout.count()));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(config.timeout.count()));
        // Ends the request early when the announced length is already over the limit; Write
        // handles the rest.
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
            // An empty Expect header stops curl from asking for "100 Continue" and waiting for it
            // before it sends a larger body.
            t->headers = curl_slist_append(t->headers, "Expect:");
            // curl does not copy this buffer, so the body has to live in the Transfer until the
            // request ends.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

        // On failure the Transfer is destroyed on return, which frees its handle and headers; only
        // the handler is carried on.
        if (curl_multi_add_handle(multi, e) != CURLM_OK)
            return Refuse(std::move(t->onAnswer), "a request could not be started");
        transfers.push_back(std::move(t));
    }

    // Turns a finished transfer into an Answer; an empty failure means a 2xx status within the
    // limit. The size is tested first because stopping in Write shows up as a mere write error.
    // Status stays 0 when no response came, and the body is handed over even for an error status.
    Answer Result(Transfer& t, CURLcode code) const {
        Answer a;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &a.status);
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            a.failure = "the answer is larger than " + std::to_string(config.maxAnswerBytes) + " bytes";
        } else if (code != CURLE_OK) {
            // The error buffer has more detail than the general text for the code, but curl may
            // leave it empty.
            a.failure = Printable(t.error[0] != '\0' ? std::string(t.error.data()) : curl_easy_strerror(code));
            if (a.failure.empty()) a.failure = "the request failed";
        } else if (a.status < 200 || a.status > 299) {
            a.failure = "the service answered HTTP " + std::to_string(a.status);
        }
        a.body = std::move(t.answer);
        return a;
    }

    void Pump() {
        // Taken out first, so that a request refused from here on, by a resend or by a handler, is
        // answered at the next Pump.
        std::vector<std::pair<Handler, Answer>> due = std::move(refused);
        refused.clear();
        if (!parked.empty()) {
            const auto now = Now();
            std::vector<Parked> ready;
            for (auto it = parked.begin(); it != parked.end();) {
                if (it->due <= now) {
                    ready.push_back(std::move(*it));
                    it = parked.erase(it);
                } else {
                    ++it;
                }
            }
            // The count rises with each send: 1 for the first, 2 for the first repeat.
            for (Parked& p : ready) Send(p.path, std::move(p.body), p.token, std::move(p.onAnswer), p.tries + 1);
        }
        if (!transfers.empty()) {
            int running = 0;
            // Moves all transfers on as far as they can go without waiting.
            if (const CURLMcode mc = curl_multi_perform(multi, &running); mc != CURLM_OK)
                Log::Error(logName + ": " + curl_multi_strerror(mc));
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                // Both values are copied out because the message is no longer valid once its
                // handle is removed from the multi handle.
                CURL* easy = m->easy_handle;
                const CURLcode code = m->data.result;
                const auto it =
                    std::find_if(transfers.begin(), transfers.end(), [&](const auto& t) { return t->easy == easy; });
                curl_multi_remove_handle(multi, easy);
                if (it == transfers.end()) continue;
                std::unique_ptr<Transfer> t = std::move(*it);
                transfers.erase(it);
                Answer a = Result(*t, code);
                // Once the count reaches kBusyTries, a further 429 is not parked but delivered as
                // a failure. A request sent with tries 0 gets its 429 at once.
                if (a.status == 429 && t->tries > 0 && t->tries < kBusyTries) {
                    curl_off_t after = -1;
                    if (curl_easy_getinfo(t->easy, CURLINFO_RETRY_AFTER, &after) != CURLE_OK) after = -1;
                    // At least one second, at most kMaxBusyWait. curl reports 0 when the answer
                    // has no Retry-After, so that case waits 1 s, as does a failed query with its
                    // -1.
                    const auto wait = std::chrono::seconds(
                        std::clamp<curl_off_t>(after, 1, static_cast<curl_off_t>(kMaxBusyWait.count())));
                    Log::Warning(logName + ": the service is busy (HTTP 429); trying again in " +
                                 std::to_string(wait.count()) + " s");
                    parked.push_back({Now() + wait, std::move(t->path), std::move(t->body), std::move(t->token),
                                      std::move(t->onAnswer), t->tries});
                    continue;
                }
                due.emplace_back(std::move(t->onAnswer), std::move(a));
            }
        }
        // Handlers run last, with the transfer list settled: they may send new requests.
        for (auto& [handler, answer] : due) {
            if (!handler) continue;
            // One handler's exception is logged here so that the remaining answers are still
            // delivered.
            try {
                handler(std::move(answer));
            } catch (const std::exception& ex) {
                Log::Error(logName + ": an answer could not be read: " + Printable(ex.what()));
            }
        }
    }
};

HttpsTransport::HttpsTransport(const ServicesConfig& config, std::string baseUrl, std::string logName)
    : impl_(std::make_unique<Impl>()) {
    impl_->config = config;
    impl_->baseUrl = std::move(baseUrl);
    impl_->logName = std::move(logName);
    InitCurlOnce();
    // May be null on failure; Send then refuses each request, and Pump finds no transfers to
    // advance.
    impl_->multi = curl_multi_init();
}

HttpsTransport::~HttpsTransport() = default;

void HttpsTransport::Send(const std::string& pathAndQuery, std::string body, const std::string& bearerToken,
                          Handler onAnswer) {
    impl_->Send(pathAndQuery, std::move(body), bearerToken, std::move(onAnswer));
}

void HttpsTransport::SendRetryingWhenBusy(const std::string& pathAndQuery, std::string body,
                                          const std::string& bearerToken, Handler onAnswer) {
    // The 1 marks this as the first send and turns on the handling of busy answers.
    impl_->Send(pathAndQuery, std::move(body), bearerToken, std::move(onAnswer), 1);
}

void HttpsTransport::Pump() { impl_->Pump(); }

// Answers being delivered have already left these lists, so a handler does not see its own request
// counted.
std::size_t HttpsTransport::pending() const {
    return impl_->transfers.size() + impl_->refused.size() + impl_->parked.size();
}

std::string HttpsTransport::CheckedBaseUrl(std::string url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return {};
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return {};
    // A host must follow the scheme. This also bounds the trimming below, which stops at the
    // host's characters at the latest.
    if (url[scheme.size()] == '/') return {};
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Spaces and control characters would spoil the request, and after a '?' or '#' an
        // appended path would no longer be part of the path.
        if (u <= 0x20 || u == 0x7F || c == '?' || c == '#') return {};
    }
    while (url.back() == '/') url.pop_back();
    return url;
}

// Percent-encodes each byte outside the unreserved set, so UTF-8 letters become several escapes. A
// space, 0x20, splits into digits 2 and 0: "dev 1" becomes "dev%201".
std::string HttpsTransport::EscapeQueryValue(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        }
    }
    return out;
}

// Makes outside text fit for one log line. max counts bytes taken from s, and the dots come on
// top: "ab", a line break and "cd" with max 3 give "ab?...".
std::string HttpsTransport::Printable(std::string_view s, std::size_t max) {
    std::string out;
    for (const char c : s.substr(0, max)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (s.size() > max) out += "...";
    return out;
}

}  // namespace pl
