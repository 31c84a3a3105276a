/*
 * Holds one process-wide slot for each service and fills an empty slot when its accessor runs, so
 * callers get a reference without a null check. The slots and the settings are function-local
 * statics, created on first use. Nothing here takes a lock, so the calls have to come from one
 * thread. A reference from an accessor lasts only until its slot is set again or shut down.
 */
#include "platform/services/services.h"

#include <optional>

#include "platform/services/ads_config.h"
#include "platform/services/ads_desktop_service.h"
#include "platform/services/https_leaderboard_client.h"
#include "platform/services/https_online_services.h"
#include "platform/services/services_config.h"

namespace pl {
namespace {

std::shared_ptr<LeaderboardClient>& Current() {
    static std::shared_ptr<LeaderboardClient> client;
    return client;
}

std::shared_ptr<OnlineServices>& CurrentOnline() {
    static std::shared_ptr<OnlineServices> services;
    return services;
}

std::shared_ptr<AdsService>& CurrentAds() {
    static std::shared_ptr<AdsService> service;
    return service;
}

// The services settings, read from their file once (until Shutdown) and shared by both clients.
std::optional<ServicesConfig>& LoadedConfig() {
    static std::optional<ServicesConfig> config;
    return config;
}

// A failed load fills the optional too, with empty settings, so the second client does not read
// the file again or log its error twice. The reference ends with the reset in Shutdown.
const ServicesConfig& Config() {
    auto& c = LoadedConfig();
    if (!c) c = ServicesConfig::Load();
    return *c;
}

}  // namespace

LeaderboardClient& Services::Leaderboard() {
    auto& c = Current();
    if (!c) c = std::make_shared<HttpsLeaderboardClient>(Config());
    return *c;
}

void Services::SetLeaderboard(std::shared_ptr<LeaderboardClient> client) { Current() = std::move(client); }

OnlineServices& Services::Online() {
    auto& s = CurrentOnline();
    if (!s) s = std::make_shared<HttpsOnlineServices>(Config());
    return *s;
}

void Services::SetOnline(std::shared_ptr<OnlineServices> services) { CurrentOnline() = std::move(services); }

AdsService& Services::Ads() {
    auto& a = CurrentAds();
    if (!a) a = std::make_shared<DesktopAdsService>(AdsConfig::Load());
    return *a;
}

void Services::SetAds(std::shared_ptr<AdsService> service) { CurrentAds() = std::move(service); }

void Services::Pump() {
    if (!Current()) Current() = std::make_shared<HttpsLeaderboardClient>(Config());
    // Held for the pump: a handler may replace the client without freeing the one that calls it.
    const std::shared_ptr<LeaderboardClient> client = Current();
    client->Pump();
    // These slots are looked at after the leaderboard pump, so a service that a leaderboard
    // handler has just created is already advanced in this call.
    if (const std::shared_ptr<OnlineServices> online = CurrentOnline()) online->Pump();
    if (const std::shared_ptr<AdsService> ads = CurrentAds()) ads->Pump();
}

void Services::Start() {
    (void)Leaderboard();
    (void)Online();
}

void Services::Shutdown() {
    LoadedConfig().reset();
    Current().reset();
    CurrentOnline().reset();
    CurrentAds().reset();
}

}  // namespace pl
