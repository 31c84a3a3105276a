#pragma once
// The online services the game reaches: the leaderboard client, and the start-up, sign-in and remote
// configuration services (OnlineServices).
//
// The host calls Services::Start() once the application has started (its data folder known): it reads the
// services settings file, once for both clients (ServicesConfig::Load(); read again only after Shutdown), and
// builds the clients that are not set yet, so the device is identified once, right after the start.
// Services::Leaderboard() is the client set by SetLeaderboard (tests: a FakeLeaderboardClient), else the real
// HTTPS client, built from those settings (at Start, or on first use); building it starts the identification.
// The host calls Services::Pump() once per frame on the main thread (after Engine::Frame): that is where network
// answers are delivered, so game code sees them between frames, never inside its own calls. Shutdown() at quit
// drops the clients (their pending answers are never delivered; a later use builds the configured one again).
// Game code asks Services::Leaderboard() at each use and keeps no reference to the client across frames, since
// tests and the host may replace it.
// Services::Online() works the same way: the object set by SetOnline (tests: a FakeOnlineServices), else the
// real HttpsOnlineServices built from the same settings (building it sends nothing). Pump()
// advances it too, once it exists; it is not built by the pump.
// Services::Ads() is the advertisement service set by SetAds (tests: a FakeAdsService), else the desktop
// service (local sponsor breaks and a banner strip), built on first use from AdsConfig::Load(). Pump() advances
// it too, once it exists (its reports are delivered there); Shutdown() drops it.
#include <memory>

#include "platform/services/ads_service.h"
#include "platform/services/leaderboard_client.h"
#include "platform/services/online_services.h"

namespace pl {

class Services {
public:
    [[nodiscard]] static LeaderboardClient& Leaderboard();
    // Replaces the leaderboard client; null returns to the configured client, built again on next use.
    static void SetLeaderboard(std::shared_ptr<LeaderboardClient> client);
    [[nodiscard]] static AdsService& Ads();
    // Replaces the advertisement service; null returns to the desktop service, built again on next use.
    static void SetAds(std::shared_ptr<AdsService> service);
    [[nodiscard]] static OnlineServices& Online();
    // Replaces the online services; null returns to the configured ones, built again on next use.
    static void SetOnline(std::shared_ptr<OnlineServices> services);
    // Advances the clients and delivers their answers. Builds the configured leaderboard client if there is none
    // yet; the online services are pumped once something has used them.
    static void Pump();
    // Builds the configured leaderboard client and online services that are not set yet.
    static void Start();
    // Drops the clients and the settings read.
    static void Shutdown();
};

}  // namespace pl
