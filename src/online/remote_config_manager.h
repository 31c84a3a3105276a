#pragma once
// RemoteConfigManager: the version gate of the intro. When its scene starts it hides the start button, shows
// the checking notice and disables the intro tap; then, unless there is no network, it starts the online
// services, signs the player in anonymously (once per process), fetches the remote configuration of the
// environment "production" and compares its text "Version" with Application::version().
//  - Current: OnUptodate, then the start button shown, the notice hidden and the intro tap enabled.
//  - Outdated (any other text, compared exactly): OnOutdated; the button stays hidden, the tap disabled.
//  - No network, or no online service set up in this build: OnUptodate at once and the component removes
//    itself; it does not show the button nor enable the tap (the list's listeners may).
//  - Start-up or sign-in fails: the error is logged as unhandled and the check ends; no list is raised.
//  - A failed fetch still compares, with the kept configuration or, without one, the default "1.0".
// Asynchronous steps continue in completion callbacks that the services deliver inside Services::Pump(), on
// the main thread, between frames. Each callback holds a Ref to the gate and does nothing once it is gone; the
// fetch notification handler is attached for the gate's life.
#include <string>

#include "lobby/enter_lobby_script.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/services/online_services.h"

namespace pl {

class RemoteConfigManager : public Component {
public:
    // The fetch's attribute records: none, so the request carries no user or application attributes.
    struct userAttributes : ConfigAttributes {};
    struct appAttributes : ConfigAttributes {};

    // The remote version; the fetch overwrites it before the comparison.
    std::string version;
    EventList OnOutdated;
    // Raised when the versions match, and when there is no network.
    EventList OnUptodate;
    // The intro tap: disabled during the check, enabled when the version is current.
    Ref<EnterLobbyScript> startScript;
    // The start button's object: hidden during the check.
    Ref<GameObject> startBttn;
    // The checking notice's object: shown during the check.
    Ref<GameObject> checkText;

    void Start() override;
    void OnDestroy() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // Compares `version` with the installed version and acts on it. Called after each fetch.
    void CheckGameVersion();

    // The key read from the remote configuration, and its value when the configuration has none.
    static constexpr const char* kVersionKey = "Version";
    static constexpr const char* kDefaultVersion = "1.0";

private:
    void OnServicesStarted(const ServiceResult& result);
    void OnSignedIn(const ServiceResult& result);
    void RequestFetch();
    void OnFetchCompleted(const ConfigResponse& response);
    static void LogUnhandled(const ServiceResult& result);

    Subscription fetchHandler_;
};

}  // namespace pl
