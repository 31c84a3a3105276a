#pragma once
// The online services the game reaches: today the leaderboard client.
//
// Services::Leaderboard() is the client set by SetLeaderboard (tests: a FakeLeaderboardClient), else the real
// HTTPS client, built on first use from ServicesConfig::Load(); building it starts the device's identification.
// The host calls Services::Pump() once per frame on the main thread (after Engine::Frame): that is where network
// answers are delivered, so game code sees them between frames, never inside its own calls. Shutdown() at quit
// drops the clients (their pending answers are never delivered; a later use builds the configured one again).
// Game code asks Services::Leaderboard() at each use and keeps no reference to the client across frames, since
// tests and the host may replace it.
#include <memory>

#include "platform/services/leaderboard_client.h"

namespace pl {

class Services {
public:
    [[nodiscard]] static LeaderboardClient& Leaderboard();
    // Replaces the leaderboard client; null returns to the configured client, built again on next use.
    static void SetLeaderboard(std::shared_ptr<LeaderboardClient> client);
    // Advances the clients and delivers their answers. Builds the configured client if there is none yet.
    static void Pump();
    static void Shutdown();
};

} // namespace pl
