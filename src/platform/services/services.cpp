#include "platform/services/services.h"

#include "platform/services/https_leaderboard_client.h"
#include "platform/services/services_config.h"

namespace pl {
namespace {

std::shared_ptr<LeaderboardClient>& Current() {
    static std::shared_ptr<LeaderboardClient> client;
    return client;
}

} // namespace

LeaderboardClient& Services::Leaderboard() {
    auto& c = Current();
    if (!c) c = std::make_shared<HttpsLeaderboardClient>(ServicesConfig::Load());
    return *c;
}

void Services::SetLeaderboard(std::shared_ptr<LeaderboardClient> client) { Current() = std::move(client); }

void Services::Pump() {
    if (!Current()) Current() = std::make_shared<HttpsLeaderboardClient>(ServicesConfig::Load());
    // Held for the pump: a handler may replace the client without freeing the one that calls it.
    const std::shared_ptr<LeaderboardClient> client = Current();
    client->Pump();
}

void Services::Shutdown() { Current().reset(); }

} // namespace pl
