// Every reply parser of the service clients on arbitrary bytes: identification, sign-in, the remote
// configuration, the board's entries and an upload are each answered with the input (its first byte picks the
// HTTP status). None crashes, and every request finishes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fake_https_transport.h"
#include "fuzz_target.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/https_leaderboard_client.h"
#include "platform/services/https_online_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pl;
    Log::SetConsole(false);
    Log::Clear();
    const std::filesystem::path& folder = fuzz::ScratchFolder("services");
    Application::SetPersistentDataPath(folder);

    HttpsTransport::Answer& answer = fuzz::NextAnswer();
    answer = {};
    const std::uint8_t statusPick = size > 0 ? data[0] : 0;
    answer.status = statusPick % 8 == 7 ? 500 : 200;
    if (answer.status != 200) answer.failure = "HTTP 500";
    if (size > 0) answer.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);

    ServicesConfig config;
    config.baseUrl = "https://services.invalid";
    config.publicKey = std::string(64, 'a');
    config.dataFolder = folder;

    int completions = 0;
    {
        HttpsOnlineServices services(config);
        services.InitializeAsync([&](const ServiceResult&) { ++completions; });
        for (int i = 0; i < 4; ++i) services.Pump();
        services.SignInAnonymouslyAsync([&](const ServiceResult&) { ++completions; });
        for (int i = 0; i < 4; ++i) services.Pump();
        services.SetEnvironmentName(OnlineServices::kProduction);
        const Subscription fetched = services.FetchCompleted().Subscribe([&](const ConfigResponse&) { ++completions; });
        services.FetchConfigs({}, {});
        for (int i = 0; i < 4; ++i) services.Pump();
        (void)services.GetString("Version", "");
    }
    if (completions != 3) {
        std::fprintf(stderr, "completions %d\n", completions);
        for (const auto& l : Log::Errors()) std::fprintf(stderr, "%s\n", l.c_str());
        std::abort();
    }

    {
        // A list that fails has no answer (logged); an upload (sent once identified) always answers.
        int uploads = 0;
        HttpsLeaderboardClient board(config);
        board.ListEntries(config.publicKey, [](std::vector<LeaderboardEntry>) {});
        for (int i = 0; i < 8 && board.pendingRequests() > 0; ++i) board.Pump();
        const bool identified = board.identified();
        board.UploadEntry(config.publicKey, "Ann", 1200, [&](bool) { ++uploads; });
        board.ListEntries(config.publicKey, [](std::vector<LeaderboardEntry>) {});
        for (int i = 0; i < 8 && board.pendingRequests() > 0; ++i) board.Pump();
        if (board.pendingRequests() != 0 || uploads != (identified ? 1 : 0)) std::abort();
    }
    return 0;
}
