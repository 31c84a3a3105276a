/*
 * Drives HttpsOnlineServices against a real TLS server on loopback and checks what callers
 * observe: results, origins, values, log lines and the requests that arrive. The fixture builds
 * certificates once per suite, then a fresh server, protocol and data folder name per test, and
 * clears the shared log around each. Tests make an object from Config(), then initialize, sign in
 * and fetch through helpers that call Pump until the answer comes. Those helpers also enforce the
 * threading contract: no answer inside the starting call, and answers only inside Pump on the
 * test's thread.
 */
#include "platform/services/https_online_services.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/services/https_test_server.h"
#include "platform/services/online_test_protocol.h"
#include "platform/services/test_pki.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::HttpsTestServer;
using test::OnlineTestProtocol;
using test::TestPki;

// Substring search, so a test can name just the stable part of a message; with no lines at all it
// returns false.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

// A loopback server speaking the online services' protocol per test, the certificates once per suite, and a
// data folder per test.
class HttpsOnlineServicesTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes that run at the same time apart.
    // Removing the folder first clears what an earlier process with the same id may have left, and
    // has to come before the certificates are written into it.
    static void SetUpTestSuite() {
        suiteFolder_ = fs::temp_directory_path() / ("powderline-online-test-" + std::to_string(::getpid()));
        fs::remove_all(suiteFolder_);
        pki_ = std::make_unique<TestPki>(suiteFolder_ / "pki");
    }
    static void TearDownTestSuite() {
        pki_.reset();
        fs::remove_all(suiteFolder_);
    }

    // The static counter outlives the fixture objects, so successive tests get data-1, data-2 and
    // so on, and no test sees another's player id or kept configuration. The folder is only named
    // here, not created, which lets a test check that nothing was written. The log is shared by
    // the whole process and is emptied before the server starts.
    void SetUp() override {
        static int counter = 0;
        dataFolder_ = suiteFolder_ / ("data-" + std::to_string(++counter));
        Log::Clear();
        server_ = std::make_unique<HttpsTestServer>(*pki_);
        protocol_ = std::make_unique<OnlineTestProtocol>(*server_);
    }

    // The protocol holds on to the server it was built from, so it goes first. The token check
    // then applies to every test of this fixture, over the lines logged since the last
    // Log::Clear(), and must run before the log is emptied for the next test.
    void TearDown() override {
        protocol_.reset();
        server_.reset();
        for (const auto* lines : {&Log::Infos(), &Log::Warnings(), &Log::Errors()})
            EXPECT_FALSE(AnyLineHas(*lines, OnlineTestProtocol::kToken)) << "the session token reached the log";
        Log::Clear();
    }

    // Reads the running server's address, so it is usable only between SetUp and TearDown. Objects
    // made from it within one test share a data folder, which is how a later play is simulated.
    [[nodiscard]] ServicesConfig Config() const {
        ServicesConfig c;
        c.baseUrl = server_->baseUrl();
        c.caFile = pki_->trustedCaFile();
        c.dataFolder = dataFolder_;
        c.connectTimeout = 2s;
        c.timeout = 2s;
        return c;
    }

    // Pumps as a host does once per frame until `done` holds (true) or two seconds passed (false).
    bool PumpUntil(OnlineServices& services, const std::function<bool()>& done) {
        // The steady clock keeps the limit at two seconds even if the system time is changed
        // during the run.
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < deadline) {
            pumping_ = true;
            services.Pump();
            pumping_ = false;
            // Tested after each pump, so an answer delivered by a pump that ends past the deadline
            // still counts as success.
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    // Both halves matter: a completion called from a worker thread while this thread is inside
    // Pump would satisfy the flag alone, and one called on this thread outside Pump would satisfy
    // the thread check alone.
    [[nodiscard]] bool inPump() const { return pumping_ && std::this_thread::get_id() == mainThread_; }

    // Runs one asynchronous step to its completion, checking that it arrives inside a pump on this thread.
    std::optional<ServiceResult> Complete(OnlineServices& services,
                                          const std::function<void(OnlineServices::Completion)>& step) {
        // Stays empty when no completion arrives in time, so callers can tell silence from a
        // failure result.
        std::optional<ServiceResult> result;
        step([&](const ServiceResult& r) {
            EXPECT_TRUE(inPump());
            EXPECT_FALSE(result.has_value()) << "completed twice";
            result = r;
        });
        // Must come before the first pump, because afterwards an immediate answer could no longer
        // be told from a pumped one.
        EXPECT_FALSE(result.has_value()) << "completed inside the call";
        PumpUntil(services, [&] { return result.has_value(); });
        return result;
    }
    std::optional<ServiceResult> Initialize(OnlineServices& s) {
        return Complete(s, [&](auto done) { s.InitializeAsync(std::move(done)); });
    }
    std::optional<ServiceResult> SignIn(OnlineServices& s) {
        return Complete(s, [&](auto done) { s.SignInAnonymouslyAsync(std::move(done)); });
    }
    // Fetches and returns the origins the notification reported (one per fetch).
    std::vector<ConfigOrigin> Fetch(OnlineServices& s) {
        // Collects every notification instead of the last one, so comparing with a one-element
        // vector also catches two reports from the same pump. It comes back empty when nothing
        // arrives in time.
        std::vector<ConfigOrigin> origins;
        // Subscribed before the fetch starts, so that even an answer given inside the call would
        // be recorded and caught by the check below.
        const Subscription sub = s.FetchCompleted().Subscribe([&](const ConfigResponse& r) {
            EXPECT_TRUE(inPump());
            origins.push_back(r.requestOrigin);
        });
        s.FetchConfigs({}, {});
        EXPECT_TRUE(origins.empty()) << "answered inside the call";
        PumpUntil(s, [&] { return !origins.empty(); });
        return origins;
    }
    // A missing answer becomes a failure here, so timeout and refusal both stop the helper. A
    // fatal assertion leaves only this function, not the test that called it.
    void SignedIn(HttpsOnlineServices& s) {
        ASSERT_TRUE(Initialize(s).value_or(ServiceResult::Failure("none")).ok());
        ASSERT_TRUE(SignIn(s).value_or(ServiceResult::Failure("none")).ok());
    }

    static inline fs::path suiteFolder_;
    static inline std::unique_ptr<TestPki> pki_;
    fs::path dataFolder_;
    std::unique_ptr<HttpsTestServer> server_;
    std::unique_ptr<OnlineTestProtocol> protocol_;
    bool pumping_ = false;
    // Taken when the fixture is constructed, which happens on the thread that runs the test and
    // its pumps.
    std::thread::id mainThread_ = std::this_thread::get_id();
};

TEST_F(HttpsOnlineServicesTest, StartsSignsInAndFetchesWithEveryAnswerInsideThePump) {
    // Build is a number on purpose: it exercises reading a value of the wrong type as text.
    protocol_->SetValues(R"({"Version":"2.3.4","Motd":"hi","Build":17})");
    HttpsOnlineServices services(Config());
    ASSERT_TRUE(services.configured());
    EXPECT_FALSE(services.initialized());

    const auto started = Initialize(services);
    ASSERT_TRUE(started && started->ok());
    EXPECT_EQ(server_->requestCount(), 0u) << "the start-up sends nothing";
    EXPECT_FALSE(services.isSignedIn());
    EXPECT_EQ(services.playerId(), "");

    const auto signedIn = SignIn(services);
    ASSERT_TRUE(signedIn && signedIn->ok()) << (signedIn ? signedIn->error : "no answer");
    EXPECT_TRUE(services.isSignedIn());
    // The service is told the player's secret, a UUID kept in the data folder (0600, like every id file); the
    // identifier is the public id that the service answers.
    std::string kept;
    // If the file is missing the string stays empty, and the length check reports it. A UUID in
    // text form is 32 hex digits plus 4 hyphens, hence 36.
    std::ifstream(dataFolder_ / HttpsOnlineServices::kPlayerIdFileName) >> kept;
    EXPECT_EQ(kept.size(), 36u);
    EXPECT_EQ(fs::status(dataFolder_ / HttpsOnlineServices::kPlayerIdFileName).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(services.playerId(), OnlineTestProtocol::kPublicId);
    // Comparing the whole list proves that exactly one sign-in was made and that it carried the
    // secret from the file, not the public id.
    EXPECT_EQ(protocol_->playerIds(), std::vector<std::string>{kept});

    services.SetEnvironmentName(OnlineServices::kProduction);
    EXPECT_EQ(services.GetString("Version", "1.0"), "1.0") << "empty before the first fetch";
    EXPECT_EQ(Fetch(services), std::vector<ConfigOrigin>{ConfigOrigin::Remote});
    EXPECT_EQ(services.GetString("Version", "1.0"), "2.3.4");
    EXPECT_EQ(services.GetString("Motd", ""), "hi");
    // Has to precede the read of Build, which is what adds the first warning.
    EXPECT_TRUE(Log::Warnings().empty());
    EXPECT_EQ(services.GetString("Build", "none"), "none") << "a number is not a text";
    EXPECT_TRUE(AnyLineHas(Log::Warnings(), "Remote Config: the value of \"Build\" is not a text"));
    EXPECT_EQ(services.GetString("Missing", "none"), "none");
    EXPECT_EQ(protocol_->environments(), std::vector<std::string>{"production"});

    const auto seen = server_->requests();
    // Fatal, because the lines below index both entries: the sign-in, sent without authorization,
    // and then the fetch, which carries the token.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/v1/auth/anonymous");
    EXPECT_EQ(seen[0].authorization, "");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].path, "/v1/config");
    EXPECT_EQ(seen[1].authorization, std::string("Bearer ") + OnlineTestProtocol::kToken);

    // Started and signed in for the object's life: asking again completes without a request.
    ASSERT_TRUE(Initialize(services).value_or(ServiceResult::Failure("none")).ok());
    ASSERT_TRUE(SignIn(services).value_or(ServiceResult::Failure("none")).ok());
    EXPECT_EQ(server_->requestCount(), 2u);

    // A later play: same player, and when the service cannot answer, the configuration kept by the last fetch
    // (origin Cached); an environment never fetched has none (origin Default).
    protocol_->SetConfig({503, "{}"});
    // Uses the same data folder as the first object, so it finds the stored secret and the
    // configuration kept for production.
    HttpsOnlineServices later(Config());
    SignedIn(later);
    EXPECT_EQ(later.playerId(), OnlineTestProtocol::kPublicId);
    EXPECT_EQ(protocol_->playerIds().back(), kept) << "the same player";
    later.SetEnvironmentName(OnlineServices::kProduction);
    EXPECT_EQ(Fetch(later), std::vector<ConfigOrigin>{ConfigOrigin::Cached});
    EXPECT_EQ(later.GetString("Version", "1.0"), "2.3.4");
    EXPECT_TRUE(AnyLineHas(Log::Errors(), "Remote Config: fetch failed: the service answered HTTP 503"));
    // Switching the environment must not expose production's kept values: Version was 2.3.4 a
    // moment ago and now falls back to the caller's 1.0.
    later.SetEnvironmentName("staging");
    EXPECT_EQ(Fetch(later), std::vector<ConfigOrigin>{ConfigOrigin::Default});
    EXPECT_EQ(later.GetString("Version", "1.0"), "1.0");
}

// GCC 12 at -O3 reports -Wmaybe-uninitialized for the strings of these local case tables as it destroys them at
// the end of the test, though each is initialised (a false positive of its inliner).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST_F(HttpsOnlineServicesTest, FailedSignInsGoToTheCompletionAndFailedFetchesFallBack) {
    // Each row pairs a server reply with a certificate and a part of the error expected from them.
    // The rows with an empty reply are about the certificate alone, so they expect the failure to
    // come from TLS.
    const struct {
        const char* label;
        OnlineTestProtocol::Reply reply;
        TestPki::Leaf leaf;
        std::string error;
    } signIns[] = {
        {"service error", {500, "{}"}, TestPki::Leaf::Good, "anonymous sign-in failed: the service answered HTTP 500"},
        {"not JSON",
         {200, "{\"token\":"},
         TestPki::Leaf::Good,
         "anonymous sign-in failed: the answer is not valid JSON"},
        {"no token", {200, R"({"session":"x"})"}, TestPki::Leaf::Good, "no usable \"token\""},
        {"token with a blank", {200, R"({"token":"a b"})"}, TestPki::Leaf::Good, "no usable \"token\""},
        {"no public id", {200, R"({"token":"t1"})"}, TestPki::Leaf::Good, "no usable \"playerId\""},
        {"public id with markup",
         {200, R"({"token":"t1","playerId":"<b>x"})"},
         TestPki::Leaf::Good,
         "no usable \"playerId\""},
        {"untrusted certificate", {}, TestPki::Leaf::UntrustedCa, "anonymous sign-in failed: SSL"},
        {"certificate for another host", {}, TestPki::Leaf::WrongHost, "anonymous sign-in failed: SSL"},
    };
    for (const auto& c : signIns) {
        SCOPED_TRACE(c.label);
        // An empty body marks a row that sets no reply of its own.
        if (!c.reply.body.empty()) protocol_->SetSignIn(c.reply);
        server_->Present(c.leaf);
        HttpsOnlineServices services(Config());
        ASSERT_TRUE(Initialize(services).value_or(ServiceResult::Failure("none")).ok());
        const auto result = SignIn(services);
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->ok());
        // A substring match, since some rows give only the telling part, such as the name of the
        // unusable field.
        EXPECT_NE(result->error.find(c.error), std::string::npos) << result->error;
        EXPECT_FALSE(services.isSignedIn());
        EXPECT_EQ(services.playerId(), "");
        // Not signed in: a fetch reaches no server and answers with no configuration.
        const std::size_t before = server_->requestCount();
        services.SetEnvironmentName(OnlineServices::kProduction);
        EXPECT_EQ(Fetch(services), std::vector<ConfigOrigin>{ConfigOrigin::Default});
        // Compared with the count taken just before the fetch, because the sign-in attempts of
        // this and earlier rows may already have been counted.
        EXPECT_EQ(server_->requestCount(), before);
        EXPECT_TRUE(AnyLineHas(Log::Errors(), "Remote Config: fetch failed: the player is not signed in"));
    }

    // The last row left a certificate for the wrong host in place, so the good one must be
    // presented again before signing in.
    server_->Present(TestPki::Leaf::Good);
    // Built around the fixture's token so that the log check in TearDown also covers this session.
    protocol_->SetSignIn({200, std::string(R"({"token":")") + OnlineTestProtocol::kToken + R"(","playerId":"p-1"})"});
    // One signed-in object serves all the rows below, which shows that a bad answer does not spoil
    // its session.
    HttpsOnlineServices services(Config());
    SignedIn(services);
    services.SetEnvironmentName(OnlineServices::kProduction);
    const struct {
        const char* label;
        OnlineTestProtocol::Reply reply;
        std::string error;
    } fetches[] = {
        {"not JSON", {200, R"({"values": {)"}, "the answer is not valid JSON"},
        {"not an object", {200, R"(["Version","9"])"}, "the answer is not a JSON object"},
        {"no values", {200, R"({"Version":"9"})"}, "the answer has no \"values\" object"},
        {"values as a list", {200, R"({"values":["Version","9"]})"}, "the answer has no \"values\" object"},
        {"service error", {500, R"({"values":{"Version":"9"}})"}, "the service answered HTTP 500"},
    };
    for (const auto& c : fetches) {
        SCOPED_TRACE(c.label);
        // Emptied per row, so the error found below belongs to this reply and not to an earlier
        // one.
        Log::Clear();
        protocol_->SetConfig(c.reply);
        // Default and not Cached, because no fetch has succeeded in this data folder yet; the
        // successful fetch therefore has to stay after this loop. The HTTP 500 row has a
        // well-formed body with Version 9, yet the read below must still give 1.0, so the status
        // decides before the values do.
        EXPECT_EQ(Fetch(services), std::vector<ConfigOrigin>{ConfigOrigin::Default});
        EXPECT_EQ(services.GetString("Version", "1.0"), "1.0");
        EXPECT_TRUE(AnyLineHas(Log::Errors(), "Remote Config: fetch failed: " + c.error))
            << (Log::Errors().empty() ? "" : Log::Errors().back());
    }
    // The services keep working after bad answers.
    protocol_->SetValues(R"({"Version":"1.0.0"})");
    EXPECT_EQ(Fetch(services), std::vector<ConfigOrigin>{ConfigOrigin::Remote});
    EXPECT_EQ(services.GetString("Version", "1.0"), "1.0.0");
}
#pragma GCC diagnostic pop

TEST_F(HttpsOnlineServicesTest, WithoutAnHttpsBaseUrlNothingIsSentAndTheStartUpFails) {
    // The last field is the number of error lines expected from construction: leaving the URL
    // empty is an accepted setup and logs none, while a URL that is not https logs one.
    const struct {
        const char* label;
        std::string baseUrl;
        std::size_t errors;
    } cases[] = {{"no base URL", "", 0}, {"http base URL", "http://127.0.0.1:" + std::to_string(server_->port()), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Log::Clear();
        ServicesConfig config = Config();
        config.baseUrl = c.baseUrl;
        HttpsOnlineServices services(config);
        EXPECT_FALSE(services.configured());
        // Counts whole lines equal to the text, so a repeated notice would fail as well as a
        // missing one.
        EXPECT_EQ(std::count(Log::Infos().begin(), Log::Infos().end(), "Online services: no service configured"), 1);
        // Read before any step is started, so the count covers the constructor alone.
        EXPECT_EQ(Log::Errors().size(), c.errors);
        // Even without a service the completion has to arrive through a pump, since the helpers
        // apply the same checks here.
        const auto started = Initialize(services);
        ASSERT_TRUE(started.has_value());
        EXPECT_EQ(started->error, "no service configured");
        const auto signedIn = SignIn(services);
        ASSERT_TRUE(signedIn.has_value());
        EXPECT_FALSE(signedIn->ok());
        EXPECT_EQ(Fetch(services), std::vector<ConfigOrigin>{ConfigOrigin::Default});
    }
    EXPECT_EQ(server_->requestCount(), 0u);
    // SetUp only chose the folder's name, so its existence would mean that one of the objects
    // above created it.
    EXPECT_FALSE(fs::exists(dataFolder_)) << "nothing is written without a service";
}

}  // namespace
}  // namespace pl
