/*
 * Chains the start-up, the anonymous sign-in and the configuration fetch, refusing a step while
 * the one before it is not done. Calls only queue work: every result comes out of Pump(), either
 * from the deferred list or from a transport handler, so no completion runs inside the call that
 * asked for it. The state sits in one heap-allocated Impl, whose address the queued lambdas
 * capture. A fetch ends in FinishFetch whether it was sent or refused, and the current
 * configuration is replaced there before the owner announces it.
 */
#include "platform/services/https_online_services.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/file_reader.h"
#include "platform/core/log.h"
#include "platform/services/https_transport.h"
#include "platform/services/persistent_id.h"
#include "platform/services/service_answer.h"
#include "platform/services/service_host.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kLogName = "Online services";
using service_answer::IsToken;
using service_answer::ParseObject;

// The public id that the service answers for the player: 1 to 64 letters, digits, '-' or '_' (it goes into the
// log, so nothing else is taken).
bool IsPublicId(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        // The cast matters: isalnum is undefined for a negative char, which a byte above 0x7F can
        // be.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

}  // namespace

struct HttpsOnlineServices::Impl {
    // Moves forward only. Starting lasts from the first Initialize call until a Pump runs the
    // queued load.
    enum class Start { NotStarted, Starting, Started };

    // Not owned; the constructor sets it, and FinishFetch raises the fetch event through it.
    HttpsOnlineServices* owner = nullptr;
    ServicesConfig config;
    bool configured = false;
    std::unique_ptr<HttpsTransport> transport;
    Start start = Start::NotStarted;
    // Callers sharing one start or one sign-in. Entries may be empty functions, so they are tested
    // before the call.
    std::vector<Completion> startWaiters, signInWaiters;
    bool signingIn = false;
    // candidateId is sent at sign-in, playerId is what the service answers; only the second is
    // handed out. A non-empty token is what counts as signed in.
    std::string candidateId, playerId, token;
    std::string environment;
    json kept = json::object();                   // environment -> values of its last successful fetch
    json appConfig = json::object();              // the current application configuration
    std::vector<std::function<void()>> deferred;  // answers due at the next Pump

    [[nodiscard]] fs::path DataFolder() const {
        return config.dataFolder.empty() ? Application::persistentDataPath() : config.dataFolder;
    }
    [[nodiscard]] fs::path KeptFile() const { return DataFolder() / kKeptConfigFileName; }

    // Queues the answer for the next Pump even though the result is already known. An empty
    // completion queues nothing.
    void Later(Completion done, ServiceResult result) {
        if (!done) return;
        deferred.push_back([done = std::move(done), result = std::move(result)] { done(result); });
    }

    // Calls made while a start is under way join its waiters: three calls before one Pump load the
    // file once and complete all three.
    void Initialize(Completion done) {
        if (!configured) return Later(std::move(done), ServiceResult::Failure("no service configured"));
        if (start == Start::Started) return Later(std::move(done), ServiceResult::Success());
        startWaiters.push_back(std::move(done));
        if (start == Start::Starting) return;
        start = Start::Starting;
        // The file is read in Pump, not in the caller's stack. Started is set before the waiters
        // run, so a waiter can sign in at once.
        deferred.push_back([this] {
            LoadKept();
            start = Start::Started;
            std::vector<Completion> waiters = std::move(startWaiters);
            startWaiters.clear();
            for (auto& w : waiters)
                if (w) w(ServiceResult::Success());
        });
    }

    // Merges the file into the configurations held in memory. A file that is absent, as before the
    // first successful fetch, is passed over in silence; one that is unreadable or malformed costs
    // a warning, and the start still succeeds.
    void LoadKept() {
        const fs::path file = KeptFile();
        const FileRead read = ReadRegularFile(file);
        if (read.missing()) return;
        if (!read.ok()) {
            Log::Warning("Remote Config: ignoring the kept configuration " + file.string() + ": " + read.why);
            return;
        }
        // With exceptions off, a syntax error gives a discarded value, which the next test
        // catches.
        json j = json::parse(read.text, nullptr, /*allow_exceptions=*/false);
        // Each member must itself be an object, because FinishFetch makes it the current
        // configuration and GetString looks keys up in it. {"live": {"Version": "1.0.0"}} passes;
        // one entry such as {"live": 5} rejects the whole file.
        const bool valid = !j.is_discarded() && j.is_object() &&
                           std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_object(); });
        if (!valid) {
            Log::Warning("Remote Config: ignoring the kept configuration " + file.string() +
                         ": it is not a JSON object of configurations");
            return;
        }
        // What this play fetched already wins over the file.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kept.contains(it.key())) kept[it.key()] = it.value();
    }

    // The replace handler matters: dump would otherwise throw on a text that is not valid UTF-8.
    // If writing fails, the values still serve from memory for this run.
    void SaveKept() const {
        if (!ReplaceFileWhole(KeptFile(), kept.dump(-1, ' ', false, json::error_handler_t::replace)))
            Log::Warning("Remote Config: the configuration could not be kept in " + KeptFile().string());
    }

    void SignIn(Completion done) {
        if (!configured) return Later(std::move(done), ServiceResult::Failure("no service configured"));
        if (start != Start::Started)
            return Later(std::move(done), ServiceResult::Failure("anonymous sign-in before the services started"));
        if (!token.empty()) return Later(std::move(done), ServiceResult::Success());
        // From here on the completion waits for FinishSignIn; calls made during a sign-in join it
        // and send no second request.
        signInWaiters.push_back(std::move(done));
        if (signingIn) return;
        signingIn = true;
        // Loaded once and then reused, so a new attempt after a failed sign-in presents the same
        // id.
        if (candidateId.empty())
            candidateId = LoadOrCreatePersistentId(DataFolder(), kPlayerIdFileName, kLogName, "player id");
        const json body = {{"playerId", candidateId}};
        transport->SendRetryingWhenBusy("/v1/auth/anonymous", body.dump(), {},
                                        [this](HttpsTransport::Answer a) { FinishSignIn(a); });
    }

    // An empty why means success throughout. ParseObject must therefore fill it whenever it
    // returns false, or an unread answer would pass as a sign-in.
    void FinishSignIn(const HttpsTransport::Answer& answer) {
        std::string why = answer.failure;
        json j;
        std::string newToken, publicId;
        if (why.empty() && ParseObject(answer.body, j, why)) {
            const auto tok = j.find("token");
            const auto id = j.find("playerId");
            if (tok == j.end() || !tok->is_string() || !IsToken(tok->get<std::string>()))
                why = "the answer has no usable \"token\"";
            else if (id == j.end() || !id->is_string() || !IsPublicId(id->get<std::string>()))
                why = "the answer has no usable \"playerId\"";
            else {
                // Held in locals until both fields have passed, so token and playerId change
                // together or not at all.
                newToken = tok->get<std::string>();
                publicId = id->get<std::string>();
            }
        }
        // The flag and the list are reset before any waiter runs: a waiter told of a failure may
        // call SignIn again, which then starts a new request with its own list.
        signingIn = false;
        std::vector<Completion> waiters = std::move(signInWaiters);
        signInWaiters.clear();
        ServiceResult result = ServiceResult::Success();
        // Stored before the waiters are called, so that they already find the player signed in.
        if (why.empty()) {
            token = std::move(newToken);
            playerId = std::move(publicId);
        } else {
            result = ServiceResult::Failure("anonymous sign-in failed: " + why);
        }
        for (auto& w : waiters)
            if (w) w(result);
    }

    void Fetch() {
        // Copied, because the environment may be renamed before the answer arrives; the values
        // must be kept under the name they were asked for.
        const std::string env = environment;
        std::string why;
        if (!configured)
            why = "no service configured";
        else if (start != Start::Started)
            why = "the services have not started";
        else if (token.empty())
            why = "the player is not signed in";
        else if (env.empty())
            why = "no environment is selected";
        if (!why.empty()) {
            HttpsTransport::Answer failed;
            failed.failure = std::move(why);
            // A refused fetch takes the same way as a failed one, one Pump later, so listeners
            // still get a response with kept or empty values. Deferred entries run in order: after
            // InitializeAsync and FetchConfigs with no Pump between, the file is loaded first and
            // can already serve this fetch.
            deferred.push_back([this, env, failed] { FinishFetch(env, failed); });
            return;
        }
        transport->Send("/v1/config?environment=" + HttpsTransport::EscapeQueryValue(env), {}, token,
                        [this, env](HttpsTransport::Answer a) { FinishFetch(env, a); });
    }

    // Takes the answer for env and always ends by raising the event, last, so that a listener
    // calling GetString reads the new values.
    void FinishFetch(const std::string& env, const HttpsTransport::Answer& answer) {
        std::string why = answer.failure;
        json j;
        if (why.empty() && ParseObject(answer.body, j, why)) {
            const auto values = j.find("values");
            if (values == j.end() || !values->is_object()) why = "the answer has no \"values\" object";
        }
        ConfigResponse response;
        if (why.empty()) {
            appConfig = std::move(j["values"]);
            kept[env] = appConfig;
            SaveKept();
            response.requestOrigin = ConfigOrigin::Remote;
        } else {
            Log::Error("Remote Config: fetch failed: " + why);
            const auto it = kept.find(env);
            // Falls back to the last values for this same environment, from this run or the file;
            // another environment's values are not used.
            if (it != kept.end()) {
                appConfig = *it;
                response.requestOrigin = ConfigOrigin::Cached;
            } else {
                appConfig = json::object();
                response.requestOrigin = ConfigOrigin::Default;
            }
        }
        owner->RaiseFetchCompleted(response);
    }

    // The list is taken before anything runs, so answers queued by handlers or by the entries
    // themselves wait for the next Pump instead of extending this one. Transport answers are
    // delivered ahead of the deferred ones.
    void Pump() {
        std::vector<std::function<void()>> due = std::move(deferred);
        deferred.clear();
        if (transport) transport->Pump();
        for (auto& f : due) f();
    }
};

HttpsOnlineServices::HttpsOnlineServices(ServicesConfig config) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.owner = this;
    m.config = std::move(config);
    std::string baseUrl;
    if (!m.config.baseUrl.empty()) {
        baseUrl = HttpsTransport::CheckedBaseUrl(m.config.baseUrl);
        if (baseUrl.empty())
            Log::Error("Online services: the base URL setting is not an https URL with a host; it is not used");
    }
    // Leaves transport null and configured false; Initialize, SignIn and Fetch test that flag
    // before they would reach the transport.
    if (baseUrl.empty()) {
        Log::Info("Online services: no service configured");
        return;
    }
    m.configured = true;
    // Must come before the next statement, which moves baseUrl away.
    Application::SetServiceOnLoopback(IsLoopbackHost(UrlHost(baseUrl)));
    m.transport = std::make_unique<HttpsTransport>(m.config, std::move(baseUrl), kLogName);
}

HttpsOnlineServices::~HttpsOnlineServices() = default;

bool HttpsOnlineServices::configured() const { return impl_->configured; }
void HttpsOnlineServices::InitializeAsync(Completion done) { impl_->Initialize(std::move(done)); }
bool HttpsOnlineServices::isSignedIn() const { return !impl_->token.empty(); }
void HttpsOnlineServices::SignInAnonymouslyAsync(Completion done) { impl_->SignIn(std::move(done)); }
const std::string& HttpsOnlineServices::playerId() const { return impl_->playerId; }
// Affects later fetches only; the current configuration stays until a fetch finishes.
void HttpsOnlineServices::SetEnvironmentName(std::string name) { impl_->environment = std::move(name); }
const std::string& HttpsOnlineServices::environmentName() const { return impl_->environment; }
void HttpsOnlineServices::FetchConfigs(const ConfigAttributes&, const ConfigAttributes&) { impl_->Fetch(); }

// Reads the current configuration, which is empty until a fetch has finished, so early calls get
// the default. A number is not converted: with {"Limit": 3}, asking for "Limit" logs a warning and
// returns the default.
std::string HttpsOnlineServices::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = impl_->appConfig.find(key);
    if (it == impl_->appConfig.end()) return defaultValue;
    if (!it->is_string()) {
        Log::Warning("Remote Config: the value of \"" + HttpsTransport::Printable(key) +
                     "\" is not a text; the default \"" + HttpsTransport::Printable(defaultValue) + "\" is used");
        return defaultValue;
    }
    return it->get<std::string>();
}

void HttpsOnlineServices::Pump() { impl_->Pump(); }
bool HttpsOnlineServices::initialized() const { return impl_->start == Impl::Start::Started; }
// Counts queued work, not callers: two InitializeAsync calls before a Pump share one deferred
// entry and add 1.
std::size_t HttpsOnlineServices::pendingRequests() const {
    return (impl_->transport ? impl_->transport->pending() : 0) + impl_->deferred.size();
}

}  // namespace pl
