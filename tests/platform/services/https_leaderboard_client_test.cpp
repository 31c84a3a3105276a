/*
 * Runs the leaderboard client against an HTTPS server on this machine and compares what the server
 * received with what the callbacks and the log report. A client first identifies its device and
 * gets a token, which its lists and uploads then carry. Requests go out and answers come back
 * inside Pump, so a test asks, pumps until a condition holds or two seconds pass, and then checks.
 * The log and the Application network settings are shared by the whole process, so cases clear or
 * reset them before the next one.
 */
#include "platform/services/https_leaderboard_client.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/https_test_server.h"
#include "platform/services/test_pki.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using test::HttpsTestServer;
using test::TestPki;

// 64 lower-case hexadecimal digits, the form the client accepts; the last test cuts it to 63
// digits and uses it in upper case to get refusals. TearDown also searches the log for it.
const std::string kKey = "9c1f0e2d3b4a59687766554433221100ffeeddccbbaa99887766554433221100";

// Repeats a whole string, which std::string(n, c) cannot do for a character of more than one byte.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Matches any part of a line, so a test can name just the telling words of a message. An empty
// text would match every line, so callers check for that first.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

// Compares whole lines and counts them, for checking that a message was logged exactly once.
std::size_t LinesEqual(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
}

// A loopback server per test, the certificates once per suite, and a client data folder per test.
class HttpsLeaderboardClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        suiteFolder_ = fs::temp_directory_path() / ("powderline-net-test-" + std::to_string(::getpid()));
        // A process id can come round again, so files from an earlier run may still lie under this
        // name.
        fs::remove_all(suiteFolder_);
        pki_ = std::make_unique<TestPki>(suiteFolder_ / "pki");
    }
    static void TearDownTestSuite() {
        pki_.reset();
        fs::remove_all(suiteFolder_);
    }

    void SetUp() override {
        static int counter = 0;
        // A new folder for each test means no device id is left over from another one. Clients
        // made within the same test share it and so keep the same device.
        dataFolder_ = suiteFolder_ / ("data-" + std::to_string(++counter));
        Log::Clear();
        server_ = std::make_unique<HttpsTestServer>(*pki_);
    }

    void TearDown() override {
        server_.reset();
        // Runs after every test, whatever it checked, and covers the lines logged since the last
        // Log::Clear at all three levels.
        for (const auto* lines : {&Log::Infos(), &Log::Warnings(), &Log::Errors()})
            EXPECT_FALSE(AnyLineHas(*lines, kKey)) << "the board key reached the log";
        Log::Clear();
    }

    // Settings that work against this test's server. Tests change single fields of the copy, so
    // that a refusal can be traced to the one field that differs.
    [[nodiscard]] ServicesConfig Config() const {
        ServicesConfig c;
        c.baseUrl = server_->baseUrl();
        c.publicKey = kKey;
        c.caFile = pki_->trustedCaFile();
        c.dataFolder = dataFolder_;
        c.connectTimeout = 2s;
        c.timeout = 2s;
        return c;
    }

    // Pumps as a host does once per frame until `done` holds (true) or two seconds passed (false). Handlers can
    // tell that they run inside a pump, on this thread, through inPump().
    bool PumpUntil(HttpsLeaderboardClient& client, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < deadline) {
            // True just while Pump is running, so a handler called from UploadEntry or ListEntries
            // itself, or from another thread, finds inPump() false.
            pumping_ = true;
            client.Pump();
            pumping_ = false;
            // Checked after each pump, so at least one pump runs even when the condition already
            // holds. The short sleep below gives the server and the network time to get on with
            // the request.
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    // A request parked for a later retry still counts as pending, so this does not return true
    // while one is waiting for its time.
    bool PumpUntilIdle(HttpsLeaderboardClient& client) {
        return PumpUntil(client, [&] { return client.pendingRequests() == 0; });
    }
    [[nodiscard]] bool inPump() const { return pumping_ && std::this_thread::get_id() == mainThread_; }

    // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. The
    // identification adds one request to the server's count, so tests read the count after this
    // call when they compare.
    std::unique_ptr<HttpsLeaderboardClient> IdentifiedClient(const ServicesConfig& config) {
        auto client = std::make_unique<HttpsLeaderboardClient>(config);
        EXPECT_TRUE(PumpUntil(*client, [&] { return client->identified(); }));
        return client;
    }

    static inline fs::path suiteFolder_;
    static inline std::unique_ptr<TestPki> pki_;
    fs::path dataFolder_;
    std::unique_ptr<HttpsTestServer> server_;
    bool pumping_ = false;
    // Taken when the fixture is built, on the thread that runs the test and its pumps.
    std::thread::id mainThread_ = std::this_thread::get_id();
};

TEST_F(HttpsLeaderboardClientTest, IdentifiesListsAndUploadsWithAnswersOnlyInsideThePump) {
    HttpsLeaderboardClient client(Config());
    ASSERT_TRUE(client.configured());
    EXPECT_FALSE(client.identified());
    EXPECT_EQ(client.boardKey(), kKey);

    // Asked before the identification finished: the list waits for it.
    std::optional<std::vector<LeaderboardEntry>> listed;
    client.ListEntries(kKey, [&](std::vector<LeaderboardEntry> entries) {
        EXPECT_TRUE(inPump());
        EXPECT_FALSE(listed.has_value()) << "answered twice";
        listed = std::move(entries);
    });
    // Time enough for a request to show up if the client sent one without being pumped.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(server_->requestCount(), 0u) << "nothing is sent outside the pump";
    ASSERT_TRUE(PumpUntil(client, [&] { return listed.has_value(); }));
    EXPECT_TRUE(client.identified());
    // The server's standard list: a name with quotes and a two-byte character, and a negative
    // score, all of which must come through the JSON unchanged.
    const std::vector<LeaderboardEntry> expected{
        {1, "Kestrel", 1234}, {2, "Ptarmigan \"P\" \xC3\xBC", 987}, {3, "Snow", -5}};
    EXPECT_EQ(*listed, expected);

    // A name with quotes, a backslash, a control character and multi-byte UTF-8 arrives as it was given.
    const std::string name = "K\"es\\trel\n \xC3\xA9\xE9\x9B\xAA";
    std::optional<bool> accepted;
    client.UploadEntry(kKey, name, 1234, [&](bool ok) {
        EXPECT_TRUE(inPump());
        accepted = ok;
    });
    EXPECT_FALSE(accepted.has_value());
    ASSERT_TRUE(PumpUntil(client, [&] { return accepted.has_value(); }));
    EXPECT_TRUE(*accepted);

    const auto seen = server_->requests();
    // One identification, one list and one upload, in that order. The list was asked for first,
    // yet it had to wait for the token that it carries.
    ASSERT_EQ(seen.size(), 3u);
    const std::string bearer = std::string("Bearer ") + HttpsTestServer::kToken;
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/v1/identify");
    EXPECT_EQ(json::parse(seen[0].body).at("deviceId"), client.deviceId());
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].path, "/v1/boards/" + kKey + "/entries");
    EXPECT_EQ(seen[1].limit, "100");
    EXPECT_EQ(seen[1].authorization, bearer);
    EXPECT_EQ(seen[2].method, "POST");
    EXPECT_EQ(seen[2].path, "/v1/boards/" + kKey + "/entries");
    EXPECT_EQ(seen[2].authorization, bearer);
    const json upload = json::parse(seen[2].body);
    // Compares the parsed value and not the raw body, so the way the client escapes the name in
    // JSON does not matter.
    EXPECT_EQ(upload.at("name"), name);
    EXPECT_EQ(upload.at("score"), 1234);

    // The device id is a UUID kept in the data folder: the next start identifies as the same device.
    std::ifstream idFile(dataFolder_ / HttpsLeaderboardClient::kDeviceIdFileName);
    std::string kept;
    idFile >> kept;
    EXPECT_EQ(kept, client.deviceId());
    // The text form of a UUID: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(kept.size(), 36u);
    // Uses the same data folder, so this client finds the stored id. Its identification is then
    // the last request the server saw.
    const auto again = IdentifiedClient(Config());
    EXPECT_EQ(again->deviceId(), client.deviceId());
    EXPECT_EQ(json::parse(server_->requests().back().body).at("deviceId"), client.deviceId());
}

TEST_F(HttpsLeaderboardClientTest, RefusedUploadsReachNoServerAndAreNotAnswered) {
    int answers = 0;
    const auto count = [&](bool) { ++answers; };

    HttpsLeaderboardClient client(Config());
    // No pump has run yet, so the device is not identified. Unlike a list, an upload does not wait
    // for that; it is refused within the call.
    client.UploadEntry(kKey, "Kestrel", 10, count);
    EXPECT_TRUE(AnyLineHas(Log::Errors(), "upload refused, the device is not identified"));
    ASSERT_TRUE(PumpUntil(client, [&] { return client.identified(); }));
    ASSERT_EQ(server_->requestCount(), 1u) << "the identification only";

    // The same digits as the valid key, so letter case is the only thing left to refuse.
    const std::string upperKey = [] {
        std::string k = kKey;
        std::transform(k.begin(), k.end(), k.begin(), ::toupper);
        return k;
    }();
    // The limit is 127 characters, so 128 is the first length refused. The two-byte row shows that
    // characters and not bytes are counted: 128 of them take 256 bytes, but the 254 bytes of 127
    // such characters pass further down.
    const struct {
        const char* label;
        std::string key, name, error;
    } refused[] = {
        {"empty name", kKey, "", "upload refused, the name is empty"},
        {"128 ASCII characters", kKey, std::string(128, 'a'), "upload refused, the name is longer than 127"},
        {"128 two-byte characters", kKey, Repeat("\xC3\xA9", 128), "upload refused, the name is longer than 127"},
        {"upper-case board key", upperKey, "Kestrel", "upload refused, the board key"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        Log::Clear();
        client.UploadEntry(c.key, c.name, 10, count);
        // Checked without a pump: the refusal happens inside the call and queues nothing.
        EXPECT_EQ(client.pendingRequests(), 0u);
        EXPECT_TRUE(AnyLineHas(Log::Errors(), c.error));
    }
    // A few pumps with pauses, so a request or an answer that should not exist has the chance to
    // appear before the counts are read.
    for (int i = 0; i < 5; ++i) {
        client.Pump();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(server_->requestCount(), 1u);

    // The longest names that pass: 127 characters, whatever their byte length. A byte that is not UTF-8 counts
    // as one character and arrives as U+FFFD.
    const struct {
        std::string sent, received;
    } passed[] = {
        {std::string(127, 'a'), std::string(127, 'a')},
        {Repeat("\xC3\xA9", 127), Repeat("\xC3\xA9", 127)},
        {"\xFF" + std::string(126, 'a'), "\xEF\xBF\xBD" + std::string(126, 'a')},
    };
    for (const auto& p : passed) {
        std::optional<bool> accepted;
        client.UploadEntry(kKey, p.sent, 10, [&](bool ok) { accepted = ok; });
        ASSERT_TRUE(PumpUntil(client, [&] { return accepted.has_value(); }));
        EXPECT_TRUE(*accepted);
        EXPECT_EQ(json::parse(server_->requests().back().body).at("name"), p.received);
    }
}

// A busy service (HTTP 429) is asked again after its Retry-After (at most 30 s, three sends in all), on the
// caller's clock and inside later pumps; the last answer counts.
TEST_F(HttpsLeaderboardClientTest, ABusyServiceIsAskedAgainAfterItsRetryAfter) {
    // The wait column is what the client should make of the header: 10 stays 10, 600 is cut to 30,
    // and no header means 1 s. Three busy answers use up all the sends, so that row ends without
    // an identification.
    const struct {
        const char* label;
        int busyAnswers;
        const char* retryAfter;  // the header's value, null for none
        std::chrono::seconds wait;
        bool identified;
    } cases[] = {
        {"one busy answer", 1, "10", 10s, true},
        {"two busy answers, no header", 2, nullptr, 1s, true},
        {"a long Retry-After is cut to 30 s", 1, "600", 30s, true},
        {"three busy answers: the failure", 3, "5", 5s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Log::Clear();
        int busy = 0;
        server_->SetHandler([&](const httplib::Request& req, httplib::Response& res) {
            // Answers 429 for the first busyAnswers identifications and hands everything after
            // that to the server's normal protocol.
            if (req.path == "/v1/identify" && busy < c.busyAnswers) {
                ++busy;
                res.status = 429;
                if (c.retryAfter) res.set_header("Retry-After", c.retryAfter);
                res.set_content(R"({"error":"too many requests"})", "application/json");
                return;
            }
            server_->Protocol(req, res);
        });
        // A clock that moves just when the test moves it, so waits of up to 30 s take no real
        // time. The client reads it by reference, so it is declared before the client and outlives
        // it.
        auto now = std::chrono::steady_clock::time_point{};
        ServicesConfig config = Config();
        config.clock = [&now] { return now; };
        HttpsLeaderboardClient client(config);
        // The server counts an answer before the client has read it; the client parks the retry when it reads
        // the answer, which its warning marks, and only then may the clock move on.
        auto busyWarnings = [] {
            const std::vector<std::string> lines = Log::Warnings();
            return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.find("the service is busy (HTTP 429)") != std::string::npos;
            });
        };
        // Three sends leave room for two waits at most. With three busy answers the loop covers
        // the first two, and the third arrives in the idle pumping below, where it becomes the
        // failure.
        for (int sent = 1; sent <= std::min(c.busyAnswers, 2); ++sent) {
            ASSERT_TRUE(PumpUntil(
                client, [&] { return busy == sent && busyWarnings() == sent && client.pendingRequests() == 1; }));
            // Waiting: pumps send nothing until the clock has moved on by the wait.
            now += c.wait - 1s;
            // One second short of the wait: for 10 s the clock stands at 9 s, and these pumps must
            // send nothing. The second added afterwards makes the retry due.
            for (int i = 0; i < 3; ++i) client.Pump();
            EXPECT_EQ(busy, sent);
            EXPECT_FALSE(client.identified());
            now += 1s;
        }
        ASSERT_TRUE(PumpUntilIdle(client));
        EXPECT_EQ(client.identified(), c.identified);
        // Also shows that the client stops asking: after the third busy answer there is no fourth
        // send.
        EXPECT_EQ(busy, c.busyAnswers);
        // Compares two truth values, so the error must be there when the identification failed and
        // must be absent when a retry succeeded.
        EXPECT_EQ(AnyLineHas(Log::Errors(), "Leaderboard: identification failed: the service answered HTTP 429"),
                  !c.identified);
        // The line names the wait actually used, so the row whose header says 600 has to log 30 s.
        EXPECT_TRUE(AnyLineHas(Log::Warnings(), "the service is busy (HTTP 429); trying again in " +
                                                    std::to_string(c.wait.count()) + " s"));
    }
}

// Offline play is a normal state: nothing is sent and nothing is logged as an error; once the network reads
// reachable again, the next list identifies the device first.
TEST_F(HttpsLeaderboardClientTest, AnUnreachableNetworkIsNoErrorAndTheNextListIdentifies) {
    const struct {
        const char* label;
        bool hostOffline;  // --offline, else no network measured
    } cases[] = {
        {"--offline", true},
        {"no network", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Log::Clear();
        // Both rows use the same server, and the first ends with real requests, so the check
        // compares with the count at the row's start and not with zero.
        const std::size_t before = server_->requestCount();
        if (c.hostOffline)
            Application::SetOffline(true);
        else
            Application::SetInternetReachability(NetworkReachability::NotReachable);
        HttpsLeaderboardClient client(Config());
        int lists = 0, uploads = 0;
        client.ListEntries(kKey, [&](std::vector<LeaderboardEntry>) { ++lists; });
        // The list ends here without a callback or a request, so later idle checks are not held up
        // by it.
        ASSERT_TRUE(PumpUntilIdle(client));
        // Without a network this gives a warning, whereas an unidentified device on a working
        // network gets an error, as the refused uploads show.
        client.UploadEntry(kKey, "Kestrel", 10, [&](bool) { ++uploads; });
        client.ListEntries(kKey, [&](std::vector<LeaderboardEntry>) { ++lists; });
        ASSERT_TRUE(PumpUntilIdle(client));
        EXPECT_FALSE(client.identified());
        EXPECT_EQ(lists + uploads, 0);
        EXPECT_EQ(server_->requestCount(), before);
        EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
        EXPECT_TRUE(AnyLineHas(Log::Infos(), "Leaderboard: not identified, the network is unreachable"));
        EXPECT_TRUE(AnyLineHas(Log::Warnings(), "Leaderboard: upload skipped, the network is unreachable"));

        // Undoes both ways of going offline, whichever one the row used.
        Application::SetOffline(false);
        Application::ClearInternetReachability();
        Application::SetServiceOnLoopback(true);
        // The same client goes on: this list starts the identification again and is answered after
        // it. The count reaches 1 because the two lists asked for offline were dropped and do not
        // come back.
        client.ListEntries(kKey, [&](std::vector<LeaderboardEntry>) { ++lists; });
        ASSERT_TRUE(PumpUntil(client, [&] { return lists == 1; }));
        EXPECT_TRUE(client.identified());
        EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
    }
    // The setting is process-wide and would otherwise stay on for the tests that follow.
    Application::SetServiceOnLoopback(false);
}

TEST_F(HttpsLeaderboardClientTest, RefusesAServerWhoseCertificateItCannotVerify) {
    const struct {
        const char* label;
        TestPki::Leaf leaf;
    } cases[] = {{"signed by an untrusted CA", TestPki::Leaf::UntrustedCa},
                 {"issued for another host", TestPki::Leaf::WrongHost}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each row with the valid certificate, so the client can identify. Otherwise the
        // upload would be refused for the missing identification and never get as far as the
        // handshake.
        server_->Present(TestPki::Leaf::Good);
        const auto client = IdentifiedClient(Config());
        const std::size_t before = server_->requestCount();
        Log::Clear();

        server_->Present(c.leaf);
        bool listed = false;
        std::optional<bool> accepted;
        client->ListEntries(kKey, [&](std::vector<LeaderboardEntry>) { listed = true; });
        client->UploadEntry(kKey, "Kestrel", 5, [&](bool ok) { accepted = ok; });
        ASSERT_TRUE(PumpUntilIdle(*client));
        // The two kinds of request fail differently: a failed list does not call back at all,
        // while a failed upload answers false. Callers waiting for a list have to allow for that.
        EXPECT_FALSE(listed);
        ASSERT_TRUE(accepted.has_value());
        EXPECT_FALSE(*accepted);
        EXPECT_TRUE(AnyLineHas(Log::Errors(), "Leaderboard: list failed: SSL"));
        EXPECT_TRUE(AnyLineHas(Log::Errors(), "Leaderboard: upload failed: SSL"));

        // A client that starts against such a server never identifies, so it refuses uploads.
        HttpsLeaderboardClient late(Config());
        ASSERT_TRUE(PumpUntilIdle(late));
        EXPECT_FALSE(late.identified());
        EXPECT_TRUE(AnyLineHas(Log::Errors(), "Leaderboard: identification failed: SSL"));
        // The count was taken after the first client had identified, so an unchanged number covers
        // its list and upload as well as the late client's identification.
        EXPECT_EQ(server_->requestCount(), before) << "no request passed the handshake";
    }
}

TEST_F(HttpsLeaderboardClientTest, BadAnswersAreLoggedErrorsAndTheClientKeepsWorking) {
    enum class Ask { List, Upload };
    // Plain sends the body with its length, Chunked sends it in pieces without announcing a
    // length, and Late holds the answer back until the client has given up.
    enum class Mode { Plain, Chunked, Late };
    // Valid JSON with an acceptable empty list, so its size is the one reason to refuse it. The
    // padding alone is 2097152 bytes, twice the limit of 1048576.
    const std::string big = R"({"entries":[],"pad":")" + std::string(2 << 20, 'x') + R"("})";
    // One bad entry spoils the whole list, and the message gives its index counted from 0. The
    // score 4294967296 is 2 to the power of 32, too large for 32 bits. In the invalid UTF-8 row,
    // C3 opens a two-byte character, but 28 cannot continue it.
    const struct {
        const char* label;
        Ask ask;
        Mode mode;
        int status;
        std::string body, error;
    } cases[] = {
        {"not JSON", Ask::List, Mode::Plain, 200, R"({"entries": [)", "not valid JSON"},
        {"invalid UTF-8", Ask::List, Mode::Plain, 200, "{\"entries\":[{\"rank\":1,\"name\":\"\xC3\x28\",\"score\":1}]}",
         "not valid JSON"},
        {"not an object", Ask::List, Mode::Plain, 200, "[1,2]", "not a JSON object"},
        {"no entries list", Ask::List, Mode::Plain, 200, R"({"entries":{}})", "no \"entries\" list"},
        {"rank as text", Ask::List, Mode::Plain, 200, R"({"entries":[{"rank":"1","name":"a","score":1}]})",
         "entry 0 has no integer rank"},
        {"score beyond 32 bits", Ask::List, Mode::Plain, 200,
         R"({"entries":[{"rank":1,"name":"a","score":1},{"rank":2,"name":"b","score":4294967296}]})",
         "entry 1 has no integer rank"},
        {"name as number", Ask::List, Mode::Plain, 200, R"({"entries":[{"rank":1,"name":7,"score":1}]})",
         "entry 0 has no integer rank"},
        {"service error", Ask::List, Mode::Plain, 500, "{}", "the service answered HTTP 500"},
        {"huge answer with a length", Ask::List, Mode::Plain, 200, big, "larger than 1048576 bytes"},
        {"huge chunked answer", Ask::List, Mode::Chunked, 200, big, "larger than 1048576 bytes"},
        {"late answer", Ask::List, Mode::Late, 200, "{\"entries\":[]}", "timed out"},
        {"rejected", Ask::Upload, Mode::Plain, 200, R"({"ok":false})", "upload failed: the service rejected"},
        {"ok as text", Ask::Upload, Mode::Plain, 201, R"({"ok":"yes"})", "no truth value \"ok\""},
        {"not JSON", Ask::Upload, Mode::Plain, 201, "ok", "upload failed: the answer is not valid JSON"},
        {"bad request", Ask::Upload, Mode::Plain, 400, R"({"ok":false})", "the service answered HTTP 400"},
        {"late answer", Ask::Upload, Mode::Late, 201, R"({"ok":true})", "timed out"},
    };

    ServicesConfig config = Config();
    // Short enough for a late answer to time out well inside the two seconds that PumpUntil
    // allows.
    config.timeout = 250ms;
    // One client serves all the rows, so each also shows that the previous failure did not leave
    // it stuck.
    const auto client = IdentifiedClient(config);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Log::Clear();
        server_->SetHandler([&](const httplib::Request& req, httplib::Response& res) {
            // Only the kind of request under test gets the bad answer; anything else goes through
            // the normal protocol.
            const bool target =
                req.path.rfind("/v1/boards/", 0) == 0 && req.method == (c.ask == Ask::List ? "GET" : "POST");
            if (!target) return server_->Protocol(req, res);
            if (c.mode == Mode::Late) server_->Hold();
            res.status = c.status;
            if (c.mode != Mode::Chunked) return res.set_content(c.body, "application/json");
            // No length is announced here, so the client can notice the size only while the data
            // comes in.
            res.set_chunked_content_provider("application/json", [&](std::size_t offset, httplib::DataSink& sink) {
                // Pieces of 64 KiB at most; the last one is shorter. Once offset reaches the end,
                // n is 0 and the sink is told that the body is complete.
                const std::size_t n = std::min<std::size_t>(64 << 10, c.body.size() - offset);
                if (n > 0) return sink.write(c.body.data() + offset, n);
                sink.done();
                return true;
            });
        });
        bool listed = false;
        std::optional<bool> accepted;
        if (c.ask == Ask::List)
            client->ListEntries(kKey, [&](std::vector<LeaderboardEntry>) { listed = true; });
        else
            client->UploadEntry(kKey, "Kestrel", 3, [&](bool ok) { accepted = ok; });
        ASSERT_TRUE(PumpUntilIdle(*client));
        // Lets a held handler finish before the next row replaces the handler; rows that held
        // nothing call it as well.
        server_->Release();
        EXPECT_FALSE(listed);
        if (c.ask == Ask::Upload) {
            // The optional must hold false: a missing answer would be unequal too, so this also
            // checks that the upload was answered.
            EXPECT_EQ(accepted, std::optional<bool>(false));
        }
        // The last error is printed to help when the text differs; back() must not be called on an
        // empty list.
        EXPECT_TRUE(AnyLineHas(Log::Errors(), c.error)) << (Log::Errors().empty() ? "" : Log::Errors().back());
    }

    // Puts the server back to its normal protocol, so the same client can now receive the standard
    // list of three entries.
    server_->SetHandler(nullptr);
    std::optional<std::vector<LeaderboardEntry>> listed;
    client->ListEntries(kKey, [&](std::vector<LeaderboardEntry> entries) { listed = std::move(entries); });
    ASSERT_TRUE(PumpUntil(*client, [&] { return listed.has_value(); }));
    EXPECT_EQ(listed->size(), 3u);
}

TEST_F(HttpsLeaderboardClientTest, WithoutUsableSettingsNothingIsSentAndOneLineIsLogged) {
    const std::string upperKey = "9C1F0E2D3B4A59687766554433221100FFEEDDCCBBAA99887766554433221100";
    // Each row spoils one setting and leaves the other usable. An empty error text marks the row
    // where a missing address counts as a choice and not as a mistake, so just the information
    // line is expected.
    const struct {
        const char* label;
        std::string baseUrl, key, error;
    } cases[] = {
        {"no base URL", "", kKey, ""},
        {"http base URL", "http://127.0.0.1:" + std::to_string(server_->port()), kKey, "not an https URL"},
        {"upper-case key", server_->baseUrl(), upperKey, "publicKey setting is not 64 lower-case"},
        {"63-digit key", server_->baseUrl(), kKey.substr(0, 63), "publicKey setting is not 64 lower-case"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Log::Clear();
        ServicesConfig config = Config();
        config.baseUrl = c.baseUrl;
        config.publicKey = c.key;
        HttpsLeaderboardClient client(config);
        EXPECT_FALSE(client.configured());
        // Empty in every row, even where the key itself is valid: without a usable service the
        // client offers no board.
        EXPECT_EQ(client.boardKey(), "");
        int answers = 0;
        // Repeats the calls, so the single information line and the single error below cannot come
        // from having asked just once.
        for (int i = 0; i < 3; ++i) {
            client.ListEntries(kKey, [&](std::vector<LeaderboardEntry>) { ++answers; });
            client.UploadEntry(kKey, "Kestrel", 1, [&](bool) { ++answers; });
            client.Pump();
            std::this_thread::sleep_for(2ms);
        }
        // Neither callback is used, not even an upload's with false; callers get no sign through
        // them that the service is missing.
        EXPECT_EQ(answers, 0);
        EXPECT_EQ(client.pendingRequests(), 0u);
        EXPECT_EQ(LinesEqual(Log::Infos(), "Leaderboard: no service configured"), 1u);
        EXPECT_EQ(Log::Errors().size(), c.error.empty() ? 0u : 1u);
        if (!c.error.empty()) {
            EXPECT_TRUE(AnyLineHas(Log::Errors(), c.error));
        }
        // An unconfigured client does not create a device id either, so the data folder has no
        // such file.
        EXPECT_FALSE(fs::exists(dataFolder_ / HttpsLeaderboardClient::kDeviceIdFileName));
    }
    EXPECT_EQ(server_->requestCount(), 0u);
}

}  // namespace
}  // namespace pl
