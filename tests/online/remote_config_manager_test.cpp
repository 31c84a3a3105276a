// The version gate against the fake online services: the comparison, the offline rule, failed steps, a second
// visit, and every answer arriving inside Services::Pump() on the main thread.
#include "online/remote_config_manager.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/enter_lobby_script.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/pointer.h"
#include "platform/services/fake_leaderboard_client.h"
#include "platform/services/fake_online_services.h"
#include "platform/services/https_online_services.h"
#include "platform/services/https_test_server.h"
#include "platform/services/online_test_protocol.h"
#include "platform/services/services.h"
#include "platform/services/test_pki.h"

namespace pl {
namespace {

// Drives the version gate of an intro scene frame by frame, first against fake services that the
// test controls, then against the HTTPS client and a loopback server. A GateWorld sets the
// process-wide services, version and reachability before the scene loads, and each load records
// its events into a Visit of its own. A host frame is the engine's frame followed by
// Services::Pump(); the result of a comparison has to arrive in the pump, while the offline result
// comes inside the engine's frame. The tests check listener counts, the state of the intro's
// controls and the log.
std::size_t LinesWith(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
}

// The intro as scene data places it: a start button, a checking notice (hidden until the gate shows it), the
// intro tap, and the gate wired to them. Each build of the scene records into a fresh Visit.
struct Visit {
    // These are Refs because a test still asks for the gate after it has removed itself, and the
    // Ref then tests false.
    Ref<RemoteConfigManager> gate;
    Ref<EnterLobbyScript> tap;
    Ref<GameObject> startBttn, checkText;
    int upToDate = 0, outdated = 0, introOver = 0;
    // Set when either list is raised outside Services::Pump() or on another thread. The offline
    // path raises its list inside the engine's frame and so sets it too, which is why that test
    // does not look at it.
    bool listsRaisedOutsideThePump = false;
};

// Replaces the process-wide services, version, reachability and pointer state for one case, and
// clears the log. The destructor takes the services out and puts the old version back, so two
// worlds must not be alive at once.
class GateWorld {
public:
    explicit GateWorld(const std::string& installed,
                       NetworkReachability net = NetworkReachability::ReachableViaLocalAreaNetwork)
        : fake(std::make_shared<FakeOnlineServices>()) {
        Application::SetVersion(installed);
        Application::SetInternetReachability(net);
        Services::SetLeaderboard(std::make_shared<FakeLeaderboardClient>());
        Services::SetOnline(fake);
        Pointer::Reset();
        Log::Clear();
        engine.RegisterScene(0, "Intro", [this](Scene& s) { Build(s); });
    }
    ~GateWorld() {
        Services::SetOnline(nullptr);
        Services::SetLeaderboard(nullptr);
        Application::SetVersion(savedVersion_);
        Application::ClearInternetReachability();
        Pointer::Reset();
    }

    // The scene builder appends a Visit during the load, so the last one belongs to this load.
    // Visits are held by pointer, so a reference from an earlier load stays valid when the vector
    // grows.
    Visit& Load() {
        engine.LoadSceneNow(0);
        return *visits.back();
    }
    // One host frame: the engine's frame, then the services' pump.
    void Frame() {
        engine.Frame(1.f / 60.f);
        // Marks the span in which the listeners added by Build() expect to be called.
        pumping_ = true;
        Services::Pump();
        pumping_ = false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Press and release go into separate frames, so the intro sees one complete tap.
    void Press() {
        Pointer::Queue({PointerEvent::Type::Down, {5.f, 5.f}});
        Frame();
        Pointer::Queue({PointerEvent::Type::Up, {5.f, 5.f}});
        Frame();
    }

    Engine engine;
    std::shared_ptr<FakeOnlineServices> fake;
    std::vector<std::unique_ptr<Visit>> visits;

private:
    void Build(Scene& s) {
        visits.push_back(std::make_unique<Visit>());
        Visit& v = *visits.back();
        GameObject& start = s.CreateObject("StartButton");
        GameObject& notice = s.CreateObject("CheckText");
        // The button starts active and the notice hidden, the reverse of ExpectStart(v, false), so
        // that check passes only once the gate has acted.
        notice.SetActive(false);
        EnterLobbyScript& tap = s.CreateObject("IntroLogic").AddComponent<EnterLobbyScript>();
        RemoteConfigManager& gate = s.CreateObject("VersionGate").AddComponent<RemoteConfigManager>();
        gate.startScript = &tap;
        gate.startBttn = &start;
        gate.checkText = &notice;
        v.gate = &gate;
        v.tap = &tap;
        v.startBttn = &start;
        v.checkText = &notice;
        // Copied into both listeners, because this local ends with Build(). The captured Visit
        // outlives it in `visits`.
        const auto onMainThreadInPump = [this, &v] {
            if (!pumping_ || std::this_thread::get_id() != mainThread_) v.listsRaisedOutsideThePump = true;
        };
        gate.OnUptodate.AddListener([&v, onMainThreadInPump] {
            ++v.upToDate;
            onMainThreadInPump();
        });
        gate.OnOutdated.AddListener([&v, onMainThreadInPump] {
            ++v.outdated;
            onMainThreadInPump();
        });
        tap.onIntroOver.AddListener([&v] { ++v.introOver; });
    }

    bool pumping_ = false;
    std::thread::id mainThread_ = std::this_thread::get_id();
    // Member initialisers run before the constructor's body, so this holds the version from before
    // SetVersion(installed).
    std::string savedVersion_ = Application::version();
};

// Where the check leaves the intro: what is shown, and whether the tap counts.
void ExpectStart(const Visit& v, bool shown) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(v.startBttn && v.checkText && v.tap);
    EXPECT_EQ(v.startBttn->activeSelf(), shown);
    EXPECT_EQ(v.checkText->activeSelf(), !shown);
    EXPECT_EQ(v.tap->enabled(), shown);
}

TEST(RemoteConfigManager, ComparesTheRemoteVersionExactlyAndActsOnTheAnswerInsideThePump) {
    const struct {
        const char* label;
        const char* installed;
        FakeOnlineServices::Values remote;
        // The text the gate compares with: the remote value exactly as sent, or "1.0" when the
        // answer has no Version. So without the key an installed 1.0 is current and 1.2 is
        // outdated.
        const char* compared;
        bool current;
    } cases[] = {
        {"same text", "1.2", {{"Version", "1.2"}}, "1.2", true},
        {"trailing blank", "1.2", {{"Version", "1.2 "}}, "1.2 ", false},
        {"another number", "1.2", {{"Version", "1.20"}}, "1.20", false},
        {"letter case", "1.2-rc", {{"Version", "1.2-RC"}}, "1.2-RC", false},
        {"no Version, installed 1.0", "1.0", {{"Motd", "hi"}}, "1.0", true},
        {"no Version, installed 1.2", "1.2", {}, "1.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GateWorld w(c.installed);
        w.fake->SetRemoteValues(c.remote);
        Visit& v = w.Load();
        Pointer::Queue({PointerEvent::Type::Down, {5.f, 5.f}});  // a press while the gate checks
        // The engine's frame alone, without the pump, so any answer counted here would have come
        // from inside the frame.
        w.engine.Frame(1.f / 60.f);
        ExpectStart(v, false);
        EXPECT_EQ(v.upToDate + v.outdated, 0) << "nothing is answered inside the frame";
        EXPECT_EQ(LinesWith(Log::Infos(), std::string("Installed version: ") + c.installed), 1u);
        // The next engine frame reads this release before the first pump runs, so the whole press
        // falls within the check.
        Pointer::Queue({PointerEvent::Type::Up, {5.f, 5.f}});

        // Start-up, sign-in and fetch follow one another, so the check can need several pumps. No
        // pending answers afterwards shows that six frames were enough.
        w.Frames(6);
        EXPECT_EQ(w.fake->pendingAnswers(), 0u);
        EXPECT_EQ(v.upToDate, c.current ? 1 : 0);
        EXPECT_EQ(v.outdated, c.current ? 0 : 1);
        EXPECT_FALSE(v.listsRaisedOutsideThePump);
        ExpectStart(v, c.current);
        EXPECT_EQ(v.gate->version, c.compared);
        EXPECT_TRUE(v.gate) << "the gate stays after a comparison";
        EXPECT_EQ(w.fake->fetchEnvironments(), std::vector<std::string>{"production"});
        EXPECT_EQ(
            LinesWith(Log::Infos(), std::string("Signed in anonymously with ID: ") + FakeOnlineServices::kPlayerId),
            1u);
        EXPECT_EQ(LinesWith(Log::Infos(), "Remote Config fetch complete. Origin: Remote"), 1u);
        EXPECT_EQ(LinesWith(Log::Infos(), std::string("Remote version: ") + c.compared), 1u);
        EXPECT_EQ(v.introOver, 0) << "the press during the check does not count";

        // The same tap again, now that the check is over: it ends the intro only where the gate
        // has enabled the tap.
        w.Press();
        EXPECT_EQ(v.introOver, c.current ? 1 : 0) << "the tap counts only for a current version";
    }
}

TEST(RemoteConfigManager, WithoutNetworkOrServiceRaisesUpToDateOnceAndRemovesItself) {
    const struct {
        const char* label;
        NetworkReachability net;
        bool configured;
    } cases[] = {
        {"no network", NetworkReachability::NotReachable, true},
        {"no service configured", NetworkReachability::ReachableViaCarrierDataNetwork, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GateWorld w("1.2", c.net);
        // Has to be set before the load, since the gate decides in its first frame.
        w.fake->SetConfigured(c.configured);
        Visit& v = w.Load();
        w.engine.Frame(1.f / 60.f);
        EXPECT_EQ(v.upToDate, 1) << "raised at once, in the frame";
        EXPECT_FALSE(v.gate) << "removed at the end of the frame";
        w.Frames(5);
        w.Press();
        EXPECT_EQ(v.upToDate, 1);
        EXPECT_EQ(v.outdated, 0);
        // Unlike a successful comparison, this path raises OnUptodate but leaves the button hidden
        // and the tap disabled.
        ExpectStart(v, false);
        EXPECT_EQ(v.introOver, 0) << "only the list's listeners could enable the tap";
        // Call counts cannot be negative, so a sum of 0 means that none of the three steps was
        // tried.
        EXPECT_EQ(w.fake->initializeCalls() + w.fake->signInCalls() + w.fake->fetchCalls(), 0);
        EXPECT_EQ(LinesWith(Log::Infos(), "Signed in anonymously"), 0u);
    }
}

TEST(RemoteConfigManager, AFailedStartUpOrSignInEndsTheCheckWithAnUnhandledError) {
    const struct {
        const char* label;
        bool failStart;
        // A failed start-up never reaches the sign-in, giving 0 calls; a refused sign-in was still
        // called once.
        int signIns;
    } cases[] = {{"start-up fails", true, 0}, {"sign-in fails", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GateWorld w("1.2");
        // The remote version would match, so the missing result comes from the failed step and not
        // from the comparison.
        w.fake->SetRemoteValues({{"Version", "1.2"}});
        if (c.failStart)
            w.fake->FailInitialize("the services could not start");
        else
            w.fake->FailSignIn("anonymous sign-in failed: the service answered HTTP 500");
        Visit& v = w.Load();
        w.Frames(8);
        w.Press();
        EXPECT_EQ(v.upToDate + v.outdated, 0);
        ExpectStart(v, false);
        EXPECT_EQ(v.introOver, 0);
        EXPECT_TRUE(v.gate) << "stuck, not removed";
        EXPECT_EQ(w.fake->signInCalls(), c.signIns);
        EXPECT_EQ(w.fake->fetchCalls(), 0);
        EXPECT_EQ(LinesWith(Log::Errors(), "unhandled error in the version check: "), 1u);
        // The log line carries the text of the step that failed, so the two cases can be told
        // apart.
        EXPECT_EQ(LinesWith(Log::Errors(), c.failStart ? "could not start" : "HTTP 500"), 1u);
        EXPECT_EQ(LinesWith(Log::Infos(), "Signed in anonymously"), 0u);
    }
}

TEST(RemoteConfigManager, AFailedFetchComparesWithTheKeptConfigurationOrTheDefault) {
    GateWorld w("1.2");
    w.fake->FailFetch();
    Visit& first = w.Load();
    w.Frames(6);
    EXPECT_EQ(LinesWith(Log::Infos(), "Remote Config fetch complete. Origin: Default"), 1u);
    // No fetch has succeeded yet, so the default "1.0" is compared with the installed 1.2 and the
    // result is outdated.
    EXPECT_EQ(first.gate->version, "1.0");
    EXPECT_EQ(first.outdated, 1);
    ExpectStart(first, false);

    // A second visit while the application stays open: no sign-in, one more fetch, and only the new gate's
    // handler answers; with the service back the fresh value decides, then a failure falls back to it.
    w.fake->SetRemoteValues({{"Version", "1.2"}});
    // The load replaces the first scene, but the first Visit stays in `visits`, so its counters
    // can still be read.
    Visit& second = w.Load();
    w.Frames(6);
    // The fake counts over all visits: the sign-in from the first visit still holds, while each
    // visit fetches anew.
    EXPECT_EQ(w.fake->signInCalls(), 1);
    EXPECT_EQ(w.fake->fetchCalls(), 2);
    EXPECT_EQ(first.outdated + first.upToDate, 1) << "the first gate is gone and no longer answers";
    EXPECT_EQ(second.upToDate, 1);
    ExpectStart(second, true);

    // The fetch fails again, but the "1.2" from the second visit is kept. The third gate compares
    // with that and not with "1.0", so it ends as current.
    w.fake->FailFetch();
    Visit& third = w.Load();
    w.Frames(6);
    EXPECT_EQ(LinesWith(Log::Infos(), "Remote Config fetch complete. Origin: Cached"), 1u);
    EXPECT_EQ(second.upToDate, 1);
    EXPECT_EQ(third.upToDate, 1);
    ExpectStart(third, true);
    // The log is cleared only when the world is built, so this count covers all three visits.
    EXPECT_EQ(LinesWith(Log::Infos(), "Signed in anonymously"), 1u);
    EXPECT_EQ(w.fake->initializeCalls(), 3) << "each visit starts the services (already started ones answer at once)";
}

// The gate against the real HTTPS services and a loopback server: the whole path, with the network on another
// thread and the answers still taken inside the pump.
class RemoteConfigManagerHttps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("powderline-gate-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        pki_ = std::make_unique<test::TestPki>(folder_ / "pki");
    }
    static void TearDownTestSuite() {
        // The PKI object is released before the folder it was built in is deleted.
        pki_.reset();
        std::filesystem::remove_all(folder_);
    }

    static inline std::filesystem::path folder_;
    static inline std::unique_ptr<test::TestPki> pki_;
};

TEST_F(RemoteConfigManagerHttps, CurrentMalformedAndRefusedAnswersEndTheCheckAsTheGateSays) {
    // Stuck means that neither list is raised and an error is logged instead.
    enum class End { Current, Outdated, Stuck };
    const struct {
        const char* label;
        test::OnlineTestProtocol::Reply signIn, config;
        End end;
        const char* line;
    } cases[] = {
        {"current",
         {},
         {200, R"({"values":{"Version":"1.0.0"}})"},
         End::Current,
         "Remote Config fetch complete. Origin: Remote"},
        {"malformed answer",
         {},
         {200, R"({"values": {"Version": )"},
         End::Outdated,
         "Remote Config fetch complete. Origin: Default"},
        {"sign-in refused",
         {401, R"({"error":"banned"})"},
         {},
         End::Stuck,
         "unhandled error in the version check: anonymous sign-in failed: the service answered HTTP 401"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::HttpsTestServer server(*pki_);
        test::OnlineTestProtocol protocol(server);
        // An empty body in the table means that the protocol keeps its own reply for that step.
        if (!c.signIn.body.empty()) protocol.SetSignIn(c.signIn);
        if (!c.config.body.empty()) protocol.SetConfig(c.config);
        ServicesConfig config;
        config.baseUrl = server.baseUrl();
        config.caFile = pki_->trustedCaFile();
        // Each case gets a new data folder, so nothing stored by one case reaches the next.
        config.dataFolder = folder_ / ("data-" + std::to_string(++run));

        GateWorld w("1.0.0");
        // Takes the place of the fake that GateWorld installed. This has to come before the load,
        // because the gate uses the installed services from its first frame.
        Services::SetOnline(std::make_shared<HttpsOnlineServices>(config));
        Visit& v = w.Load();
        const auto ended = [&] {
            return v.upToDate + v.outdated > 0 || LinesWith(Log::Errors(), "unhandled error") > 0;
        };
        // The network runs on another thread in real time, so the loop sleeps between frames
        // instead of counting them. Running out of time is not a failure here; the counts below
        // then fail.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!ended() && std::chrono::steady_clock::now() < deadline) {
            w.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A few more frames, so that a list raised a second time would show in the exact counts
        // below.
        w.Frames(3);
        EXPECT_EQ(v.upToDate, c.end == End::Current ? 1 : 0);
        // The cut-off JSON counts as a failed fetch and leaves the default "1.0". That is not the
        // same text as the installed "1.0.0", so the case ends as outdated.
        EXPECT_EQ(v.outdated, c.end == End::Outdated ? 1 : 0);
        EXPECT_FALSE(v.listsRaisedOutsideThePump);
        ExpectStart(v, c.end == End::Current);
        const auto& lines = c.end == End::Stuck ? Log::Errors() : Log::Infos();
        EXPECT_EQ(LinesWith(lines, c.line), 1u);
        EXPECT_EQ(LinesWith(Log::Infos(), "Signed in anonymously with ID: "), c.end == End::Stuck ? 0u : 1u);
        // After a refused sign-in no configuration is fetched, so there is no environment to
        // compare.
        if (c.end != End::Stuck) {
            EXPECT_EQ(protocol.environments(), std::vector<std::string>{"production"});
        }
        // Takes the HTTPS client out while the server and its protocol still exist; both are
        // destroyed at the end of this pass.
        Services::SetOnline(nullptr);
    }
}

}  // namespace
}  // namespace pl
