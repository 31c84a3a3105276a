/*
 * Tests how the services are configured, built and replaced, together with the name and
 * reachability rules they rely on. The fixture points the settings variable at a temp folder, so a
 * test chooses its settings by writing services.json there or leaving it out. Tests then go
 * through the static Services functions and judge the outcome by the client returned and by the
 * lines collected in Log. Because Services, Log and the environment belong to the whole process,
 * the fixture resets them around each of its tests. The last two tests need no settings file and
 * use no fixture.
 */
#include "platform/services/services.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/fake_leaderboard_client.h"
#include "platform/services/https_leaderboard_client.h"
#include "platform/services/https_online_services.h"
#include "platform/services/service_host.h"
#include "platform/services/services_config.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

// A temp folder per test and $POWDERLINE_SERVICES_CONFIG pointing into it (restored afterwards), so that no
// test reads the settings of the machine it runs on.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running at the same time, the counter separates
        // tests within one process.
        static int counter = 0;
        folder_ = fs::temp_directory_path() /
                  ("powderline-services-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(folder_);
        // An empty optional records that the variable was not set, which TearDown() must tell
        // apart from a variable set to an empty text.
        if (const char* v = std::getenv(ServicesConfig::kEnvironmentVariable)) savedEnv_ = v;
        ::setenv(ServicesConfig::kEnvironmentVariable, (folder_ / "services.json").c_str(), 1);
        // Comes after the variable is redirected, so whatever the services load from here on comes
        // from the temp folder. The log is cleared last, so lines written during the setup are not
        // counted by the test.
        Services::Shutdown();
        Log::Clear();
    }
    void TearDown() override {
        // Services go down while their settings path still points at the temp folder, before the
        // variable is restored and the folder removed.
        Services::Shutdown();
        if (savedEnv_)
            ::setenv(ServicesConfig::kEnvironmentVariable, savedEnv_->c_str(), 1);
        else
            ::unsetenv(ServicesConfig::kEnvironmentVariable);
        fs::remove_all(folder_);
        Log::Clear();
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller loads it.
    void WriteConfig(const std::string& text) const { std::ofstream(folder_ / "services.json") << text; }

    fs::path folder_;
    std::optional<std::string> savedEnv_;
};

TEST_F(ServicesTest, SettingsFileIsReadOrRefusedWithAReason) {
    const struct {
        const char* label;
        std::optional<std::string> text;  // none: no file
        std::string baseUrl, error;
    } cases[] = {
        {"no file", std::nullopt, "", ""},
        {"complete", R"({"baseUrl":"https://scores.example.org","publicKey":")" + kKey + R"(","caFile":"ca.pem"})",
         "https://scores.example.org", ""},
        {"not JSON", R"({"baseUrl": "https://x)", "", "it is not valid JSON"},
        {"not an object", "[]", "", "it is not a JSON object"},
        {"base URL as number", R"({"baseUrl": 443})", "", "\"baseUrl\" is not a string"},
        {"key as list", R"({"baseUrl":"https://x","publicKey":[1]})", "", "\"publicKey\" is not a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Log::Clear();
        // Removes what the previous row wrote; without this the rows would depend on their order.
        // Removing a file that does not exist is no error, which covers the first row.
        fs::remove(folder_ / "services.json");
        if (c.text) WriteConfig(*c.text);
        const ServicesConfig config = ServicesConfig::Load();
        EXPECT_EQ(config.baseUrl, c.baseUrl);
        if (!c.baseUrl.empty()) {
            EXPECT_EQ(config.publicKey, kKey);
            // The settings say just "ca.pem"; the expected path shows that it is resolved against
            // the folder of the settings file and not the working directory.
            EXPECT_EQ(config.caFile, folder_ / "ca.pem") << "relative to the settings file";
        }
        // A missing file is a normal state and logs nothing, while a refused one logs exactly one
        // error.
        EXPECT_EQ(Log::Errors().size(), c.error.empty() ? 0u : 1u);
        if (!c.error.empty()) {
            EXPECT_TRUE(AnyLineHas(Log::Errors(), c.error));
        }
        EXPECT_FALSE(AnyLineHas(Log::Errors(), kKey));
    }

    ::unsetenv(ServicesConfig::kEnvironmentVariable);
    // With the variable gone, the path falls back to the persistent data folder. TearDown() puts
    // the variable back if there was one.
    EXPECT_EQ(ServicesConfig::FilePath(), Application::persistentDataPath() / "services.json");
}

TEST_F(ServicesTest, FakeAppliesTheClientsRefusalsAndAnswersOnlyWhenTold) {
    auto fake = std::make_shared<FakeLeaderboardClient>();
    Services::SetLeaderboard(fake);
    LeaderboardClient& client = Services::Leaderboard();
    ASSERT_EQ(&client, fake.get());

    // Counts handler calls. The four refused uploads below must leave it at 0, so a refusal shows
    // in the log and never through the handler.
    int answers = 0;
    fake->SetIdentified(false);
    // Four refusals follow, each for one reason: not identified, an empty name, a name of 128
    // characters and a malformed board key. The accepted upload further down uses 127 characters,
    // the longest name allowed.
    client.UploadEntry(client.boardKey(), "Kestrel", 1, [&](bool) { ++answers; });
    fake->SetIdentified(true);
    client.UploadEntry(client.boardKey(), "", 1, [&](bool) { ++answers; });
    client.UploadEntry(client.boardKey(), std::string(128, 'a'), 1, [&](bool) { ++answers; });
    client.UploadEntry("not-a-key", "Kestrel", 1, [&](bool) { ++answers; });
    EXPECT_TRUE(fake->uploads().empty());
    EXPECT_EQ(fake->pendingUploads(), 0u);
    EXPECT_EQ(Log::Errors().size(), 4u);
    // False here means that there was no pending upload to answer.
    EXPECT_FALSE(fake->AnswerUpload(true));

    // An accepted upload whose handler asks for the list again, as the game does.
    std::optional<std::vector<LeaderboardEntry>> listed;
    const auto list = [&] { client.ListEntries(client.boardKey(), [&](auto e) { listed = std::move(e); }); };
    client.UploadEntry(client.boardKey(), std::string(127, 'a'), 812, [&](bool ok) {
        ++answers;
        if (ok) list();
    });
    // Pumping must not deliver anything for the fake; the test alone decides when an answer
    // arrives.
    Services::Pump();
    EXPECT_EQ(answers, 0) << "the fake answers only when told";
    ASSERT_EQ(fake->uploads().size(), 1u);
    EXPECT_EQ(fake->uploads()[0].score, 812);
    EXPECT_EQ(fake->uploads()[0].publicKey, FakeLeaderboardClient::kDefaultKey);
    // The handler runs inside AnswerUpload(), so the count is 1 as soon as it returns and the list
    // request made by the handler is already pending. The fake must therefore allow new requests
    // while it is delivering an answer.
    EXPECT_TRUE(fake->AnswerUpload(true));
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(fake->pendingLists(), 1u);
    EXPECT_TRUE(fake->AnswerList({{1, "Kestrel", 812}}));
    EXPECT_EQ(listed, (std::vector<LeaderboardEntry>{{1, "Kestrel", 812}}));

    list();
    EXPECT_TRUE(fake->FailList());
    EXPECT_EQ(fake->pendingLists(), 0u);
    // The total counts both list requests, the answered and the failed one, while the pending
    // count is back at 0.
    EXPECT_EQ(fake->listRequests(), 2u);
}

TEST_F(ServicesTest, WithoutAFakeTheConfiguredClientIsBuiltOnFirstUse) {
    Services::SetLeaderboard(std::make_shared<FakeLeaderboardClient>());
    // Passing null takes the fake away again, after which the next use must build the real client.
    Services::SetLeaderboard(nullptr);
    Services::Pump();  // no settings file: a client that is not configured
    auto* real = dynamic_cast<HttpsLeaderboardClient*>(&Services::Leaderboard());
    ASSERT_NE(real, nullptr);
    EXPECT_FALSE(real->configured());
    Services::Pump();
    // Two pumps and one direct access still give a single info line, so the client was built once
    // and kept.
    EXPECT_EQ(std::count(Log::Infos().begin(), Log::Infos().end(), "Leaderboard: no service configured"), 1);
}

TEST_F(ServicesTest, StartReadsTheSettingsOnceAndBuildsBothClientsOnce) {
    // The JSON is cut off on purpose of the test: a read of it logs one error, so the number of
    // such errors at the end equals the number of reads.
    WriteConfig(R"({"baseUrl": "https://x)");
    Services::Start();
    LeaderboardClient* board = &Services::Leaderboard();
    OnlineServices* online = &Services::Online();
    ASSERT_NE(dynamic_cast<HttpsLeaderboardClient*>(board), nullptr) << "built at the start";
    Services::Start();
    Services::Pump();
    // Comparing addresses shows that neither the second Start() nor Pump() replaced a client.
    EXPECT_EQ(&Services::Leaderboard(), board);
    EXPECT_EQ(&Services::Online(), online);
    EXPECT_EQ(std::count_if(Log::Errors().begin(), Log::Errors().end(),
                            [](const std::string& l) { return l.find("ignoring the settings file") != l.npos; }),
              1)
        << "one read, one error";
}

TEST(ServicesNames, RowsGetNamesWithoutControlOrBidiCharactersCutAt127) {
    // The rows cover line breaks and tabs, direction marks, zero-width characters, C1 controls and
    // broken UTF-8. In the bad byte row, C3 announces a second byte but 28 is a plain "(", so C3
    // alone becomes U+FFFD and the bracket stays. In the last row 200 line breaks are dropped
    // before the cut at 127, so the "x" behind them survives.
    const struct {
        std::string name, shown;
    } cases[] = {
        {"Kestrel", "Kestrel"},
        {"<b>Bold</b>", "<b>Bold</b>"},  // markup is the caller's (RichText::Literal)
        {"a\nb\tc\r", "abc"},
        {"a\u202Eb\u2066c\u200Fd", "abcd"},
        {"zero\u200Bwidth\uFEFF", "zerowidth"},
        {"line\u2028break", "linebreak"},
        {"C1\u0085\u009B", "C1"},
        {"bad \xC3\x28 byte", "bad \xEF\xBF\xBD( byte"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {std::string(127, 'a') + "b", std::string(127, 'a')},
        {std::string(200, '\n') + "x", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(LeaderboardClient::ShownName(c.name), c.shown) << c.name;
    // The limit counts characters and not bytes: 130 two-byte letters make 260 bytes, and 127 of
    // them, 254 bytes, remain.
    std::string e;
    for (int i = 0; i < 130; ++i) e += "\xC3\xA9";
    EXPECT_EQ(LeaderboardClient::NameLength(LeaderboardClient::ShownName(e)), 127u);
}

TEST(ServicesReachability, MeasuredUnlessOverriddenAndLoopbackCountsForAServiceOnLoopback) {
    const struct {
        const char* url;
        const char* host;
        bool loopback;
    } hosts[] = {
        {"https://127.0.0.1:8443", "127.0.0.1", true},
        {"https://127.8.9.10", "127.8.9.10", true},
        {"https://[::1]:443/base", "::1", true},
        {"https://LocalHost:1", "localhost", true},
        {"https://user@127.0.0.1:9", "127.0.0.1", true},
        {"https://scores.example.org", "scores.example.org", false},
        {"https://127.0.0.1.example.org", "127.0.0.1.example.org", false},
        {"https://[2001:db8::1]:9", "2001:db8::1", false},
    };
    for (const auto& h : hosts) {
        EXPECT_EQ(UrlHost(h.url), h.host) << h.url;
        EXPECT_EQ(IsLoopbackHost(UrlHost(h.url)), h.loopback) << h.url;
    }
    // Every Linux machine has its loopback up: with a service on loopback the network counts as reachable.
    EXPECT_EQ(Application::MeasureReachability(true), NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable) << "the override wins";
    Application::ClearInternetReachability();
    {
        // Building the online services with a loopback base URL is expected to make the loopback
        // count, without a call to the setter. Port 1 is never contacted by the test.
        ServicesConfig config;
        config.baseUrl = "https://127.0.0.1:1";
        const HttpsOnlineServices services(config);
        EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    // The setting belongs to the process and is not undone by the end of the block above, so it is
    // switched off here for the tests that follow.
    Application::SetServiceOnLoopback(false);
    EXPECT_EQ(Application::internetReachability(), Application::MeasureReachability(false));
}

}  // namespace
}  // namespace pl
