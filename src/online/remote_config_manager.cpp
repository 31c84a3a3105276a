/*
 * Runs the version check as a chain of callbacks, from Start through service start-up, sign-in and
 * fetch to CheckGameVersion. A failed start-up or sign-in ends the chain in LogUnhandled, with the
 * controls as Start left them.
 */
#include "online/remote_config_manager.h"

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"

namespace pl {

void RemoteConfigManager::Start() {
    if (startBttn) startBttn->SetActive(false);
    if (checkText) checkText->SetActive(true);
    if (startScript) startScript->SetEnabled(false);
    Log::Info("Installed version: " + Application::version());

    OnlineServices& services = Services::Online();
    if (Application::internetReachability() == NetworkReachability::NotReachable || !services.configured()) {
        OnUptodate.Invoke();
        // The return matters as much as the Destroy: without it the service calls below would
        // still start for a component due for removal.
        Destroy(*this);
        return;
    }
    const Ref<RemoteConfigManager> self(this);
    services.InitializeAsync([self](const ServiceResult& r) {
        if (self) self->OnServicesStarted(r);
    });
}

void RemoteConfigManager::OnDestroy() { fetchHandler_.Reset(); }

void RemoteConfigManager::OnServicesStarted(const ServiceResult& result) {
    if (!result.ok()) return LogUnhandled(result);
    OnlineServices& services = Services::Online();
    // Has to come before the fetch, which reads the configuration of the environment named here.
    services.SetEnvironmentName(OnlineServices::kProduction);
    // A player signed in earlier in the process goes straight to the fetch, so entering this scene
    // again does not sign in twice.
    if (services.isSignedIn()) return RequestFetch();
    const Ref<RemoteConfigManager> self(this);
    services.SignInAnonymouslyAsync([self](const ServiceResult& r) {
        if (self) self->OnSignedIn(r);
    });
}

void RemoteConfigManager::OnSignedIn(const ServiceResult& result) {
    if (!result.ok()) return LogUnhandled(result);
    Log::Info("Signed in anonymously with ID: " + Services::Online().playerId());
    RequestFetch();
}

void RemoteConfigManager::RequestFetch() {
    OnlineServices& services = Services::Online();
    const Ref<RemoteConfigManager> self(this);
    // Subscribed before FetchConfigs is called, so the completion is not missed however early it
    // comes.
    fetchHandler_ = services.FetchCompleted().Subscribe([self](const ConfigResponse& response) {
        if (self) self->OnFetchCompleted(response);
    });
    services.FetchConfigs(userAttributes{}, appAttributes{});
}

void RemoteConfigManager::OnFetchCompleted(const ConfigResponse& response) {
    Log::Info("Remote Config fetch complete. Origin: " + std::string(ConfigOriginName(response.requestOrigin)));
    version = Services::Online().GetString(kVersionKey, kDefaultVersion);
    Log::Info("Remote version: " + version);
    CheckGameVersion();
}

void RemoteConfigManager::CheckGameVersion() {
    // Compares text, not order: installed "1.0" against remote "1.0.0" is outdated, and so is an
    // installed version newer than the remote one.
    if (Application::version() != version) {
        OnOutdated.Invoke();
        return;
    }
    OnUptodate.Invoke();
    if (startBttn) startBttn->SetActive(true);
    if (checkText) checkText->SetActive(false);
    if (startScript) startScript->SetEnabled(true);
}

void RemoteConfigManager::LogUnhandled(const ServiceResult& result) {
    Log::Error("RemoteConfigManager: unhandled error in the version check: " + result.error);
}

}  // namespace pl
