/*
 * Turns each request into a queued closure that Pump runs, so no completion is called from inside
 * the request itself. The steps build on each other through shared state: start-up sets started_,
 * sign-in needs it and sets playerId_, and a fetch needs both before it takes the remote values.
 */
#include "platform/services/fake_online_services.h"

#include <utility>

#include "platform/core/log.h"

namespace pl {

void FakeOnlineServices::InitializeAsync(Completion done) {
    ++initializeCalls_;
    Later([this, done = std::move(done)] {
        // The outcome is worked out on delivery, so a failure set between this call and Pump still
        // counts.
        ServiceResult r = ServiceResult::Success();
        if (!configured_)
            r = ServiceResult::Failure("no service configured");
        else if (!initializeError_.empty())
            r = ServiceResult::Failure(initializeError_);
        else
            started_ = true;
        if (done) done(r);
    });
}

void FakeOnlineServices::SignInAnonymouslyAsync(Completion done) {
    ++signInCalls_;
    Later([this, done = std::move(done)] {
        ServiceResult r = ServiceResult::Success();
        if (!started_)
            r = ServiceResult::Failure("anonymous sign-in before the services started");
        else if (!signInError_.empty())
            r = ServiceResult::Failure(signInError_);
        else
            playerId_ = kPlayerId;
        if (done) done(r);
    });
}

void FakeOnlineServices::FetchConfigs(const ConfigAttributes&, const ConfigAttributes&) {
    ++fetchCalls_;
    fetchEnvironments_.push_back(environment_);
    // The environment is copied now: a later SetEnvironmentName must not file these values under
    // another name.
    Later([this, env = environment_] {
        ConfigResponse response;
        if (started_ && isSignedIn() && remote_) {
            appConfig_ = *remote_;
            kept_[env] = *remote_;
            response.requestOrigin = ConfigOrigin::Remote;
        } else {
            Log::Error("Remote Config: fetch failed: the fake was told to fail or the player is not signed in");
            const auto it = kept_.find(env);
            // With nothing kept for env the configuration is emptied, and GetString then returns
            // its callers' defaults.
            appConfig_ = it != kept_.end() ? it->second : Values{};
            response.requestOrigin = it != kept_.end() ? ConfigOrigin::Cached : ConfigOrigin::Default;
        }
        RaiseFetchCompleted(response);
    });
}

std::string FakeOnlineServices::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = appConfig_.find(key);
    return it != appConfig_.end() ? it->second : defaultValue;
}

void FakeOnlineServices::Pump() {
    std::vector<std::function<void()>> due = std::move(queue_);
    queue_.clear();
    for (auto& answer : due) answer();
}

}  // namespace pl
