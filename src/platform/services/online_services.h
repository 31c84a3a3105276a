#pragma once
// The online services as the game sees them: start-up, anonymous sign-in with a player identifier, and the
// remote configuration (an environment by name, a fetch announced by a notification, text values by key).
//
// Contract shared by every implementation:
//  - Calls and answers happen on the main thread. Every asynchronous operation (InitializeAsync,
//    SignInAnonymouslyAsync) calls its completion exactly once, and never from inside the call that passed it:
//    answers are delivered later, inside Pump() (Services::Pump() once per frame, after Engine::Frame). A
//    completion may run after the object that asked is gone; capture a Ref<T>, not `this`.
//  - Errors of asynchronous operations go to their completion (ServiceResult::error, a sentence for the log);
//    the services do not log those themselves. A fetch has no completion: its failures are logged by the
//    services, and the notification still comes, with the configuration they have (see FetchConfigs).
//  - Order of use: InitializeAsync, then SignInAnonymouslyAsync (unless isSignedIn()), then FetchConfigs. A step
//    taken too early fails (its completion gets an error; a fetch answers with the kept configuration).
//  - The start-up and the sign-in last for the life of the services object (in practice the process): a second
//    start-up completes at once with success; a signed-in player stays signed in.
//  - Destroying the services drops pending answers: their completions and notifications never come. A
//    completion or notification handler must not destroy the services that call it (Services keeps the current
//    object alive for the whole pump).
#include <functional>
#include <string>
#include <utility>

#include "platform/core/event.h"
#include "platform/services/remote_config.h"

namespace pl {

// The outcome of an asynchronous step: an empty error is success.
struct ServiceResult {
    std::string error;

    [[nodiscard]] bool ok() const { return error.empty(); }
    [[nodiscard]] static ServiceResult Success() { return {}; }
    [[nodiscard]] static ServiceResult Failure(std::string why) {
        return {why.empty() ? "unknown error" : std::move(why)};
    }
};

class OnlineServices {
public:
    using Completion = std::function<void(const ServiceResult&)>;

    OnlineServices() = default;
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;
    virtual ~OnlineServices() = default;

    // False when no service is set up in this build or on this machine: nothing is ever sent, start-up fails.
    [[nodiscard]] virtual bool configured() const = 0;

    // --- start-up and sign-in ------------------------------------------------------------------------------
    virtual void InitializeAsync(Completion done) = 0;
    [[nodiscard]] virtual bool isSignedIn() const = 0;
    virtual void SignInAnonymouslyAsync(Completion done) = 0;
    // The signed-in player's identifier; empty before the first successful sign-in.
    [[nodiscard]] virtual const std::string& playerId() const = 0;

    // --- remote configuration ------------------------------------------------------------------------------
    // Selects the environment that later fetches ask for (the game uses "production").
    virtual void SetEnvironmentName(std::string name) = 0;
    [[nodiscard]] virtual const std::string& environmentName() const = 0;
    // Asks for the configuration of the selected environment. Answered once per call through FetchCompleted():
    // origin Remote with the fresh configuration; when the request fails (logged), origin Cached with the one
    // kept from the last successful fetch of that environment, or Default with an empty one.
    virtual void FetchConfigs(const ConfigAttributes& user, const ConfigAttributes& app) = 0;
    // Raised once per fetch, after the application configuration has been replaced by the fetched or kept one.
    [[nodiscard]] Event<const ConfigResponse&>& FetchCompleted() { return fetchCompleted_; }
    // A text value of the current application configuration; `defaultValue` when the key is missing or its
    // value is not a text. Before the first fetch completes the configuration is empty.
    [[nodiscard]] virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;

    // Advances requests and delivers the answers that arrived; Services::Pump() calls it once per frame.
    virtual void Pump() {}

    // The environment the game fetches.
    static constexpr const char* kProduction = "production";

protected:
    void RaiseFetchCompleted(const ConfigResponse& response) { fetchCompleted_.Raise(response); }

private:
    Event<const ConfigResponse&> fetchCompleted_;
};

}  // namespace pl
