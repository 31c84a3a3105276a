// The desktop advertisement service: local sponsor breaks counted in real time, their skip button, the banner
// strip, the reports' timing, and the settings file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/pointer.h"
#include "platform/services/ads_config.h"
#include "platform/services/ads_desktop_service.h"
#include "platform/services/services.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_element.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

// What a show listener heard, in order.
struct ShowLog {
    std::vector<std::string> events;
    // Each callback captures this ShowLog by address, so the log must stay in place for as long as
    // the service may still report to the listener. Every report becomes one line of text, so a
    // test can compare the whole sequence, order included, with a single EXPECT_EQ.
    AdsShowListener Listener() {
        AdsShowListener l;
        l.onFailure = [this](const std::string& u, AdsShowError e, const std::string&) {
            events.push_back("failure " + u + " " + std::string(ToString(e)));
        };
        l.onStart = [this](const std::string& u) { events.push_back("start " + u); };
        l.onClick = [this](const std::string& u) { events.push_back("click " + u); };
        l.onComplete = [this](const std::string& u, AdsShowCompletionState s) {
            events.push_back("complete " + u + " " + std::string(ToString(s)));
        };
        return l;
    }
};

// Holds one engine and one service per test. Members are destroyed in reverse order, so the
// service goes before the engine in whose persistent scene its overlay and banner live.
class DesktopAds : public testing::Test {
protected:
    void SetUp() override {
        AudioDevice::UseNull();
        // The banner test's expected edges come from this size: centre 640, right edge 1280, top
        // edge 720.
        Screen::SetSize(1280, 720);
        Log::Clear();
        engine.RegisterScene(0, "Game", [](Scene& s) { s.CreateObject("Lobby"); });
        engine.LoadSceneNow(0);
        AdsConfig config;
        // With the default frame of 0.1 s, a break of 3 s lasts about thirty frames; the loops
        // below count on that.
        config.breakSeconds = 3.f;
        ads = std::make_unique<DesktopAdsService>(config);
    }
    // One frame of `realDt` seconds, then the service's pump (as the host runs them).
    void Frame(float realDt = 0.1f) {
        // The frame runs before the pump, so a report that waits for the pump is heard within the
        // same call.
        engine.Frame(realDt);
        ads->Pump();
    }
    // Leaves the service initialised and the unit loaded. Each request needs its own pump, because
    // the answers are held back until then. The ASSERT ends this helper only, not the test that
    // called it.
    void Ready(const std::string& unit = "Rewarded_Android") {
        bool done = false;
        ads->Initialize("", true, {[&] { done = true; }, {}});
        ads->Pump();
        ASSERT_TRUE(done);
        ads->Load(unit, {});
        ads->Pump();
    }
    // Looks in the persistent scene, where a scene change does not reach the overlay. Gives null
    // when there is none; after a break has ended, that takes FlushDestroyed first, since
    // destroyed objects are removed later.
    [[nodiscard]] GameObject* Overlay() { return engine.persistentScene().Find("SponsorBreak"); }

    Engine engine;
    std::unique_ptr<DesktopAdsService> ads;
    ShowLog log;
};

TEST_F(DesktopAds, ReportsComeFromThePumpNeverFromTheCall) {
    int completions = 0;
    ads->Initialize("any id", true, {[&] { ++completions; }, {}});
    EXPECT_EQ(completions, 0);
    // The service does not count as initialised between the call and the pump, so the state
    // changes together with the report.
    EXPECT_FALSE(ads->isInitialized());
    ads->Pump();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(ads->isInitialized());

    std::vector<std::string> loaded;
    ads->Load("Rewarded_Android", {[&](const std::string& u) { loaded.push_back(u); }, {}});
    EXPECT_TRUE(loaded.empty());
    ads->Pump();
    EXPECT_EQ(loaded, std::vector<std::string>{"Rewarded_Android"});
}

TEST_F(DesktopAds, ABreakRunsItsCountdownInRealTimeAndCompletesAtItsEnd) {
    Ready();
    Time::SetTimeScale(0.f);  // a paused game does not hold the break
    ads->Show("Rewarded_Android", log.Listener());
    ASSERT_NE(Overlay(), nullptr) << "on screen at once";
    Frame();
    EXPECT_EQ(log.events, std::vector<std::string>{"start Rewarded_Android"});
    // With the frame above, this makes 28 frames of 0.1 s, or 2.8 s, which leaves 0.2 s of the 3 s
    // break.
    for (int i = 0; i < 27; ++i) Frame();
    EXPECT_EQ(log.events.size(), 1u) << "2.8 s of 3: still running";
    ASSERT_NE(ads->activeBreak(), nullptr);
    EXPECT_NEAR(ads->activeBreak()->remaining(), 0.2f, 1e-3f);
    // Two frames would reach 3.0 s exactly; the third keeps rounding in the summed 0.1 s steps
    // from deciding the result. The size check below also shows that running past the end does not
    // report completion twice.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(log.events.back(), "complete Rewarded_Android Completed");
    EXPECT_EQ(log.events.size(), 2u);
    engine.FlushDestroyed();
    EXPECT_EQ(Overlay(), nullptr) << "the overlay is removed";

    // Local breaks stay loaded: a second one needs no new load.
    ads->Show("Rewarded_Android", log.Listener());
    // 40 frames are 4 s, enough for the whole second break. The last event tells the two breaks
    // apart: a second one that failed or never finished would leave a failure or a start line
    // after the first completion.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(log.events.back(), "complete Rewarded_Android Completed");
}

TEST_F(DesktopAds, TheSkipButtonEndsTheBreakUnwatchedAndTheCardCountsClicks) {
    Ready();
    ads->Show("Rewarded_Android", log.Listener());
    Frame();
    // Pressing the card reports a click and leaves the break running, which is why the skip button
    // can still be pressed a frame later. The skip comes long before the 3 s are over, and the
    // completion state is then Skipped.
    ASSERT_TRUE(UI::Press("SponsorBreakCard"));
    Frame();
    ASSERT_TRUE(UI::Press("SponsorSkipButton"));
    Frame();
    EXPECT_EQ(log.events, (std::vector<std::string>{"start Rewarded_Android", "click Rewarded_Android",
                                                    "complete Rewarded_Android Skipped"}));
    engine.FlushDestroyed();
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(DesktopAds, TheOverlayCatchesEveryPressOutsideItsCard) {
    Ready();
    ads->Show("Rewarded_Android", log.Listener());
    Frame();
    // A point near the corner of the 1280 by 720 screen, well away from the card. The shade has to
    // be the topmost hit there, or the press would go to the game underneath.
    UIElement* hit = UI::Raycast({20.f, 20.f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name, "SponsorBreakShade");
}

TEST_F(DesktopAds, ShowsThatCannotRunFailWithTheirReason) {
    // Each row gets one step further than the one before: nothing done, initialised but not
    // loaded, and loaded with a break already on screen. The expected text is the line ShowLog
    // writes for the failure.
    struct Case {
        const char* what;
        bool initialise;
        bool load;
        bool alreadyShowing;
        const char* expected;
    } cases[] = {
        {"before initialisation", false, false, false, "failure Rewarded_Android NotInitialized"},
        {"a unit never loaded", true, false, false, "failure Rewarded_Android NotReady"},
        {"during another break", true, true, true, "failure Rewarded_Android AlreadyShowing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh service for each row, so that neither initialisation nor a loaded unit carries
        // over. The flush then removes objects that were marked for destruction along with the old
        // service.
        ads = std::make_unique<DesktopAdsService>();
        engine.FlushDestroyed();
        if (c.initialise) {
            ads->Initialize("", true, {});
            ads->Pump();
        }
        if (c.load) {
            ads->Load("Rewarded_Android", {});
            ads->Pump();
        }
        ShowLog first;
        // No pump runs between this call and the next Show, so a break counts as showing from the
        // moment it is asked for. Its own log keeps its reports out of the list that is compared.
        if (c.alreadyShowing) ads->Show("Rewarded_Android", first.Listener());
        ShowLog second;
        ads->Show("Rewarded_Android", second.Listener());
        EXPECT_TRUE(second.events.empty()) << "not inside the call";
        ads->Pump();
        EXPECT_EQ(second.events, std::vector<std::string>{c.expected});
    }
}

TEST_F(DesktopAds, TheBannerIsAStripAtItsPositionThatHidesAndShowsAgain) {
    std::vector<std::string> heard;
    // The failure callback stores the message itself, so the list shows either "loaded" or the
    // reason for the refusal.
    BannerLoadOptions load{[&] { heard.push_back("loaded"); }, [&](const std::string& m) { heard.push_back(m); }};
    ads->LoadBanner("Banner_Android", load);
    ads->Pump();
    EXPECT_EQ(heard, std::vector<std::string>{"the service is not initialised"});

    Ready();
    heard.clear();
    ads->LoadBanner("Banner_Android", load);
    ads->Pump();
    EXPECT_EQ(heard, std::vector<std::string>{"loaded"});

    BannerOptions show{[&] { heard.push_back("shown"); }, [&] { heard.push_back("hidden"); },
                       [&] { heard.push_back("clicked"); }};
    ads->ShowBanner("Banner_Android", show);
    Frame();
    ASSERT_NE(ads->banner(), nullptr);
    GameObject* strip = engine.persistentScene().Find("AdsBannerStrip");
    ASSERT_NE(strip, nullptr);
    const Rect r = RectTransform::RectOf(*strip);
    EXPECT_FLOAT_EQ(r.y, 0.f) << "bottom centre by default";
    EXPECT_FLOAT_EQ(r.center().x, 640.f);

    // No frame runs between this call and the reading of the rectangle: the strip moves at once.
    // Its far edges must meet the screen's, 720 at the top and 1280 at the right.
    ads->SetBannerPosition(BannerPosition::TopRight);
    const Rect top = RectTransform::RectOf(*strip);
    EXPECT_FLOAT_EQ(top.y + top.height, 720.f);
    EXPECT_FLOAT_EQ(top.x + top.width, 1280.f);

    ASSERT_TRUE(UI::Press("AdsBannerStrip"));
    Frame();
    // Hiding switches the strip's object off but keeps it, so banner() still gives an object here
    // and the next ShowBanner can switch it on again.
    ads->HideBanner(false);
    Frame();
    EXPECT_FALSE(ads->banner()->gameObject().activeSelf());
    ads->ShowBanner("Banner_Android", show);
    Frame();
    EXPECT_TRUE(ads->banner()->gameObject().activeSelf()) << "shown again without a new load";
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "shown", "clicked", "hidden", "shown"}));
}

TEST_F(DesktopAds, TheBreakAndTheBannerOutlastASceneChange) {
    Ready();
    ads->LoadBanner("Banner_Android", {});
    ads->Pump();
    ads->ShowBanner("Banner_Android", {});
    ads->Show("Rewarded_Android", log.Listener());
    // Loading scene 0 again replaces the running scene while the break and the banner are up. The
    // 40 frames after it are 4 s, more than the 3 s the break needs.
    engine.LoadSceneNow(0);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(log.events.back(), "complete Rewarded_Android Completed");
    EXPECT_NE(ads->banner(), nullptr);
}

// --- the settings and the Services accessor ---------------------------------------------------------------

class AdsSettings : public testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for the tests within one process.
        folder_ = fs::temp_directory_path() /
                  ("powderline-ads-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(folder_);
        // The variable belongs to the whole process, so its earlier value is kept for TearDown to
        // put back.
        if (const char* v = std::getenv(AdsConfig::kEnvironmentVariable)) savedEnv_ = v;
        ::setenv(AdsConfig::kEnvironmentVariable, File().c_str(), 1);
        // Drops any service left from before, so the next Services::Ads() starts from this test's
        // settings.
        Services::SetAds(nullptr);
        Log::Clear();
    }
    void TearDown() override {
        Services::SetAds(nullptr);
        if (savedEnv_)
            ::setenv(AdsConfig::kEnvironmentVariable, savedEnv_->c_str(), 1);
        else
            ::unsetenv(AdsConfig::kEnvironmentVariable);
        fs::remove_all(folder_);
        Log::Clear();
    }
    [[nodiscard]] fs::path File() const { return folder_ / "ads.json"; }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // anything loads it.
    void Write(const std::string& text) const { std::ofstream(File()) << text; }

    fs::path folder_;
    // Empty means that the variable was not set at all, in which case TearDown removes it instead
    // of setting it to an empty text.
    std::optional<std::string> savedEnv_;
};

TEST_F(AdsSettings, TheFileGivesTheIdentifierTestModeAndBreakLengthOrTheDefaults) {
    // A missing key keeps its default, and a length out of range is pulled to the nearest limit
    // without an error: 600 gives the maximum, 0 the minimum. A value of the wrong type, a
    // document that is not an object, or broken JSON gives the defaults and an error.
    struct Case {
        const char* file;  // null: no file
        const char* gameId;
        bool testMode;
        float breakSeconds;
        bool error;
    } cases[] = {
        {nullptr, "", true, 5.f, false},
        {R"({"gameId": "5551234", "testMode": false, "breakSeconds": 8})", "5551234", false, 8.f, false},
        {R"({"gameId": "77"})", "77", true, 5.f, false},
        {R"({"breakSeconds": 600})", "", true, AdsConfig::kMaxBreakSeconds, false},
        {R"({"breakSeconds": 0})", "", true, AdsConfig::kMinBreakSeconds, false},
        {R"({"gameId": 5551234})", "", true, 5.f, true},
        {R"({"testMode": "no"})", "", true, 5.f, true},
        {"[1, 2]", "", true, 5.f, true},
        {"{broken", "", true, 5.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        // Clears away the previous row's file, so the row without one really finds none; removing
        // a missing file is not an error.
        fs::remove(File());
        Log::Clear();
        if (c.file) Write(c.file);
        const AdsConfig config = AdsConfig::Load();
        EXPECT_EQ(config.gameId, c.gameId);
        EXPECT_EQ(config.testMode, c.testMode);
        EXPECT_FLOAT_EQ(config.breakSeconds, c.breakSeconds);
        EXPECT_EQ(!Log::Errors().empty(), c.error);
        // An error must not repeat the identifier from the file. The row that gives it as a number
        // is the one where a message quoting the value would be caught.
        for (const std::string& line : Log::Errors()) EXPECT_EQ(line.find("5551234"), std::string::npos);
    }
}

TEST_F(AdsSettings, TheServicesPumpDeliversTheDesktopServicesReports) {
    // Written before the first Services::Ads() call, so the service created there picks up the 2
    // s.
    Write(R"({"breakSeconds": 2})");
    AdsService& ads = Services::Ads();
    ASSERT_NE(dynamic_cast<DesktopAdsService*>(&ads), nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<DesktopAdsService&>(ads).breakSeconds(), 2.f);
    bool done = false;
    ads.Initialize("", true, {[&] { done = true; }, {}});
    Services::Pump();
    EXPECT_TRUE(done);
    EXPECT_TRUE(Services::Ads().isInitialized());
    Services::Shutdown();
}

}  // namespace
}  // namespace pl
