// The game's online components and clients against the real services server, in this process on a loopback
// port: the version gate (current, outdated, offline), an upload then a list that shows it, a hostile list
// drawn as written, and TLS refused without the server's authority.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "lobby/enter_lobby_script.h"
#include "online/leaderboard_manager.h"
#include "online/remote_config_manager.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/https_leaderboard_client.h"
#include "platform/services/https_online_services.h"
#include "platform/services/services.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "server/local_services.h"
#include "server/server_fixture.h"

namespace pl {
namespace {

using namespace std::chrono_literals;

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

// A fresh server folder per test, the game's data folder beside it, and the services settings naming the server.
class ServicesEndToEnd : public ::testing::Test {
protected:
    ServicesEndToEnd()
        : folder_("services-e2e"),
          server_(folder_.path() / "server", server::LocalServices::Options{{}, clock_.AsClock(), 0}) {
        Log::Clear();
        Services::Shutdown();
        Application::ClearInternetReachability();
    }
    ~ServicesEndToEnd() override {
        Services::Shutdown();
        Application::ClearInternetReachability();
        Application::SetServiceOnLoopback(false);
        Application::SetVersion(savedVersion_);
        Log::Clear();
    }

    [[nodiscard]] ServicesConfig Config(bool trustTheServer = true) const {
        ServicesConfig c;
        c.baseUrl = server_.baseUrl();
        c.publicKey = server_.boardKey();
        if (trustTheServer) c.caFile = server_.state().caCert;
        c.dataFolder = folder_.path() / "game";
        c.connectTimeout = 3s;
        c.timeout = 3s;
        return c;
    }

    // Host frames (engine frame, then the services' pump) until `done` or five seconds.
    bool FramesUntil(Engine& engine, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            engine.Frame(1.f / 60.f);
            Services::Pump();
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    test::TempFolder folder_;
    test::ManualClock clock_;  // the server's: its rate limits wait for this clock only
    server::LocalServices server_;
    std::string savedVersion_ = Application::version();
};

struct Gate {
    Ref<RemoteConfigManager> gate;
    Ref<GameObject> startBttn;
    int upToDate = 0, outdated = 0;
};

void BuildGate(Scene& s, Gate& g) {
    GameObject& start = s.CreateObject("StartButton");
    GameObject& notice = s.CreateObject("CheckText");
    EnterLobbyScript& tap = s.CreateObject("IntroLogic").AddComponent<EnterLobbyScript>();
    RemoteConfigManager& gate = s.CreateObject("VersionGate").AddComponent<RemoteConfigManager>();
    gate.startScript = &tap;
    gate.startBttn = &start;
    gate.checkText = &notice;
    gate.OnUptodate.AddListener([&g] { ++g.upToDate; });
    gate.OnOutdated.AddListener([&g] { ++g.outdated; });
    g.gate = &gate;
    g.startBttn = &start;
}

TEST_F(ServicesEndToEnd, TheVersionGateIsCurrentOutdatedOrOffline) {
    const struct {
        const char* label;
        const char* remoteJson;  // "Version" on the server (JSON), or null to leave the first start's
        bool offline;
        int upToDate, outdated;
        bool startShown;
        const char* warning;
    } cases[] = {
        {"current: the first start's version", nullptr, false, 1, 0, true, nullptr},
        {"outdated", R"("9.9.9")", false, 0, 1, false, nullptr},
        {"not a text", "2", false, 0, 1, false, "Remote Config: the value of \"Version\" is not a text"},
        {"offline", nullptr, true, 1, 0, false, nullptr},
    };
    const std::string playerIdFile = (folder_.path() / "game" / HttpsOnlineServices::kPlayerIdFileName).string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Services::Shutdown();
        Log::Clear();
        Application::SetVersion(server::BuildVersion());
        if (c.remoteJson) server_.store().SetConfig("production", "Version", c.remoteJson);
        if (c.offline)
            Application::SetInternetReachability(NetworkReachability::NotReachable);
        else
            Application::ClearInternetReachability();
        Services::SetOnline(std::make_shared<HttpsOnlineServices>(Config()));

        Engine engine;
        Gate g;
        engine.RegisterScene(0, "Intro", [&g](Scene& s) { BuildGate(s, g); });
        engine.LoadSceneNow(0);
        if (c.offline) {
            engine.Frame(1.f / 60.f);
            Services::Pump();
            EXPECT_FALSE(g.gate) << "the gate removes itself";
        } else {
            ASSERT_TRUE(FramesUntil(engine, [&] { return g.upToDate + g.outdated > 0; })) << Log::Errors().size();
        }
        EXPECT_EQ(g.upToDate, c.upToDate);
        EXPECT_EQ(g.outdated, c.outdated);
        EXPECT_EQ(g.startBttn->activeSelf(), c.startShown);
        if (c.warning) {
            EXPECT_TRUE(AnyLineHas(Log::Warnings(), c.warning));
        }
        EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
        if (c.offline) {
            EXPECT_FALSE(AnyLineHas(Log::Infos(), "Signed in anonymously"));
        } else {
            // The public id is logged, never the player's secret id.
            const std::string id = Services::Online().playerId();
            EXPECT_EQ(id.size(), 32u);
            EXPECT_TRUE(AnyLineHas(Log::Infos(), "Signed in anonymously with ID: " + id));
            std::string secret;
            std::ifstream(playerIdFile) >> secret;
            ASSERT_EQ(secret.size(), 36u);
            for (const auto* lines : {&Log::Infos(), &Log::Warnings(), &Log::Errors()})
                EXPECT_FALSE(AnyLineHas(*lines, secret));
        }
        server_.store().SetConfig("production", "Version", nlohmann::json(server::BuildVersion()).dump());
    }
}

TEST_F(ServicesEndToEnd, AnUploadThenAListThatShowsItAndAHostileListDrawnAsWritten) {
    auto client = std::make_shared<HttpsLeaderboardClient>(Config());
    Services::SetLeaderboard(client);
    Engine engine;
    Ref<LeaderboardManager> board;
    std::vector<Ref<Text>> rows;
    engine.RegisterScene(2, "Run", [&](Scene& s) {
        LeaderboardManager& lm = s.CreateObject("Leaderboard").AddComponent<LeaderboardManager>();
        for (int i = 0; i < 3; ++i) {
            Text& row = s.CreateObject("Row" + std::to_string(i)).AddComponent<Text>();
            row.text = "placeholder";
            rows.emplace_back(&row);
            lm._entryTextObjects.emplace_back(&row);
        }
        board = &lm;
    });
    engine.LoadSceneNow(2);
    // The scene's first list: an empty board empties every row.
    ASSERT_TRUE(FramesUntil(engine, [&] { return rows[0]->text.empty() && client->pendingRequests() == 0; }));
    EXPECT_TRUE(client->identified());

    board->UploadEntry(812, "Kestrel");
    ASSERT_TRUE(FramesUntil(engine, [&] { return rows[0]->text == "1. Kestrel - 812"; })) << rows[0]->text;
    EXPECT_EQ(server_.store().UploadCount(server_.boardKey()), 1);

    // A list that the server's own checks would never let in (written into its store directly): markup,
    // control and bidirectional characters and a very long name come back drawn as written, cut at 127.
    const std::string hostile = "<size=200><color=red>Big</color>\n\t\u202Eevil\u200B" + std::string(10000, 'W');
    server_.store().AddUpload(server_.boardKey(), "other-device", hostile, 5000, 0);
    // An upload within 5 s of the last one is refused by the server's limit; nothing is reloaded.
    board->UploadEntry(850, "Kestrel");
    ASSERT_TRUE(FramesUntil(engine, [&] { return client->pendingRequests() == 0; }));
    EXPECT_TRUE(AnyLineHas(Log::Errors(), "Leaderboard: upload failed: the service answered HTTP 429"));
    EXPECT_EQ(rows[0]->text, "1. Kestrel - 812");
    clock_.Advance(5s);
    board->UploadEntry(900, "Kestrel");  // a better run: the list is loaded again
    ASSERT_TRUE(FramesUntil(engine, [&] { return rows[1]->text.rfind("2. ", 0) == 0; })) << rows[1]->text;
    const std::string shown = "<size=200><color=red>Big</color>evil" + std::string(127 - 36, 'W');
    const std::vector<TextRun> runs = RichText::Parse(rows[0]->text);
    ASSERT_EQ(runs.size(), 1u) << rows[0]->text;
    EXPECT_FALSE(runs[0].size.has_value());
    EXPECT_FALSE(runs[0].color.has_value());
    EXPECT_EQ(runs[0].text, "1. " + shown + " - 5000");
    EXPECT_EQ(RichText::Strip(rows[1]->text), "2. Kestrel - 900");
    EXPECT_EQ(rows[2]->text, "");
}

TEST_F(ServicesEndToEnd, WithoutTheServersAuthorityTheClientsRefuseIt) {
    HttpsLeaderboardClient board(Config(/*trustTheServer=*/false));
    HttpsOnlineServices online(Config(/*trustTheServer=*/false));
    bool started = false;
    std::optional<ServiceResult> signedIn;
    online.InitializeAsync([&](const ServiceResult& r) {
        started = r.ok();
        online.SignInAnonymouslyAsync([&](const ServiceResult& s) { signedIn = s; });
    });
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while ((board.pendingRequests() > 0 || !signedIn) && std::chrono::steady_clock::now() < deadline) {
        board.Pump();
        online.Pump();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(started);
    EXPECT_FALSE(board.identified());
    EXPECT_TRUE(AnyLineHas(Log::Errors(), "Leaderboard: identification failed"));
    ASSERT_TRUE(signedIn.has_value());
    EXPECT_FALSE(signedIn->ok());
    EXPECT_FALSE(online.isSignedIn());
}

}  // namespace
}  // namespace pl
