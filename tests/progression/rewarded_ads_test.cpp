// Rewarded advertisements, the free-coins offer and the banner, against the advertisement service's test
// double: what the game asks of the service, in which order, and what each report grants.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/pointer.h"
#include "platform/services/ads_fake_service.h"
#include "platform/services/services.h"
#include "platform/store/save_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "progression/ads_initializer.h"
#include "progression/banner_ad_example.h"
#include "progression/free_coins_script.h"
#include "progression/rewarded_ads_button.h"
#include "scenes/ads_pieces.h"

namespace pl {
namespace {

// Matches a whole line exactly, at whichever of the three severities it was logged. It sees
// everything since the last `Log::Clear`, so a line left by an earlier step would also count.
bool Logged(const std::string& line) {
    for (const auto* lines : {&Log::Infos(), &Log::Warnings(), &Log::Errors()})
        if (std::find(lines->begin(), lines->end(), line) != lines->end()) return true;
    return false;
}

// Shared set-up for the advertisement tests. Some tests call SetUp and TearDown again in their
// bodies, so both must bear repeating: the service, store, log and `raised` list start afresh each
// time, while the engine lasts for the whole test.
class RewardedAds : public testing::Test {
protected:
    void SetUp() override {
        AudioDevice::UseNull();
        Screen::SetSize(1280, 720);
        SaveStore::Global().ResetForTests();
        Log::Clear();
        raised.clear();
        // A new double has empty call lists, which is what lets the tests compare exact counts.
        // The fixture shares ownership with the registry so that it can go on inspecting the calls
        // and sending the reports.
        ads = std::make_shared<FakeAdsService>();
        Services::SetAds(ads);
        // Scenes 3 and 4 hold the same set-up: an initialiser with a rewarded button and a banner.
        for (const int index : {3, 4})
            engine.RegisterScene(index, "Scene" + std::to_string(index), [this](Scene& s) {
                GameObject& go = s.CreateObject("Ads");
                // `button` and `banner` are reassigned whenever a scene is built, so after a scene
                // change they refer to the newly loaded components.
                button = &go.AddComponent<RewardedAdsButton>();
                // The listeners write down names instead of paying out, so a test can compare
                // which rewards were raised, how many and in what order.
                button->OnDoubleCoin.AddListener([this] { raised.push_back("double"); });
                button->OnRevive.AddListener([this] { raised.push_back("revive"); });
                button->OnFreeCoins.AddListener([this] { raised.push_back("free"); });
                banner = &go.AddComponent<BannerAdExample>();
                banner->_bannerPosition = BannerPosition::TopCenter;
                AdsInitializer& init = go.AddComponent<AdsInitializer>();
                init._androidGameId = "1234567";
                init.rewardedAds = button.get();
                init.bannerAd = banner.get();
            });
    }
    // Registry and store are global to the process; clearing them keeps the double and the saved
    // values from reaching the next test.
    void TearDown() override {
        Services::SetAds(nullptr);
        SaveStore::Global().ResetForTests();
    }
    // The extra frame lets the components' start code run after the load. A test that needs the
    // moment before it calls `LoadSceneNow` directly.
    void Load(int index) {
        engine.LoadSceneNow(index);
        engine.Frame(1.f / 60.f);
    }
    // Initialised and loaded, in scene 3.
    void Ready() {
        Load(3);
        // A failed ASSERT returns from this helper only; the failure is recorded, but the calling
        // test goes on.
        ASSERT_TRUE(ads->CompleteInitialization());
        ASSERT_TRUE(ads->AnswerLoad());
    }

    Engine engine;
    std::shared_ptr<FakeAdsService> ads;
    Ref<RewardedAdsButton> button;
    Ref<BannerAdExample> banner;
    std::vector<std::string> raised;
};

// The order is the point here: loading the scene only asks for initialisation, and the rewarded
// unit is requested when the service reports ready. Comparing the whole list also shows that the
// unit was requested just once.
TEST_F(RewardedAds, TheFirstInitialiserStartsTheServiceAndLoadsTheRewardedUnitWhenReady) {
    Load(3);
    ASSERT_EQ(ads->initializations().size(), 1u);
    EXPECT_EQ(ads->initializations()[0].gameId, "1234567");
    EXPECT_TRUE(ads->initializations()[0].testMode) << "test advertisements unless scene data says otherwise";
    EXPECT_TRUE(ads->loads().empty()) << "nothing loads before the service is ready";

    ads->CompleteInitialization();
    EXPECT_TRUE(Logged("FakeAds initialization complete."));
    EXPECT_EQ(ads->loads(), std::vector<std::string>{"Rewarded_Android"});
    EXPECT_TRUE(Logged("Loading Ad: Rewarded_Android"));
    ads->AnswerLoad();
    EXPECT_TRUE(Logged("Ad Loaded: Rewarded_Android"));
}

// Scene 4 is the shop. If the service becomes ready there, the banner is loaded once, and building
// scene 4 again adds no second load. If it becomes ready in scene 3, moving on to scene 4 loads no
// banner, because the later initialiser starts nothing.
TEST_F(RewardedAds, TheBannerLoadsOnlyWhenTheFirstInitialisationCompletesInTheShop) {
    struct Case {
        int completesIn;
        int thenLoads;
        bool banner;
    } cases[] = {{4, 4, true}, {3, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completesIn);
        // The framework has already called SetUp once; calling it in each round gives that case an
        // unused service, so that its initialiser counts as the first.
        SetUp();
        Load(c.completesIn);
        ads->CompleteInitialization();
        Load(c.thenLoads);
        EXPECT_EQ(ads->initializations().size(), 1u) << "a later initialiser neither initialises";
        EXPECT_EQ(ads->loads().size(), 1u) << "nor loads";
        EXPECT_EQ(ads->bannerLoads().size(), c.banner ? 1u : 0u);
        EXPECT_EQ(ads->bannerPosition(), BannerPosition::TopCenter) << "each banner sets its position at start";
        TearDown();
    }
}

// The service may report ready before the banner's first frame (the shop's initialiser asks in its Awake):
// the banner already knows its unit then.
TEST_F(RewardedAds, AnInitialisationCompletedBeforeTheBannersFirstFrameLoadsItsUnit) {
    // Loads without the frame that `Load` would add, so the report arrives before the banner has
    // had its first one.
    engine.LoadSceneNow(4);
    ASSERT_TRUE(ads->CompleteInitialization());
    EXPECT_EQ(ads->bannerLoads(), std::vector<std::string>{"Banner_Android"});
}

TEST_F(RewardedAds, ALoadedBannerIsShownAtOnceAndHiddenOnRequest) {
    Load(4);
    ads->CompleteInitialization();
    ASSERT_EQ(ads->bannerLoads(), std::vector<std::string>{"Banner_Android"});
    // The test itself never asks for the banner to be shown; the report that it has loaded is
    // enough to trigger the show.
    ads->AnswerBannerLoad();
    EXPECT_TRUE(Logged("Banner loaded"));
    EXPECT_EQ(ads->bannerShows(), std::vector<std::string>{"Banner_Android"});
    banner->HideBannerAd();
    EXPECT_EQ(ads->bannerHides(), 1u);
}

TEST_F(RewardedAds, FailuresAreLoggedOnceAndNeverRetried) {
    Load(4);
    // With the initialisation failed, neither the rewarded unit nor the banner is requested, even
    // though this is the shop scene.
    ads->FailInitialization(AdsInitializationError::InternalError, "no network");
    EXPECT_TRUE(Logged("FakeAds Initialization Failed: InternalError - no network"));
    EXPECT_TRUE(ads->loads().empty());
    EXPECT_TRUE(ads->bannerLoads().empty());
    EXPECT_EQ(ads->initializations().size(), 1u);

    // SetUp alone is enough for a fresh start here: it replaces the service and empties the log,
    // so the failure above cannot affect the counts below.
    SetUp();
    Load(4);
    ads->CompleteInitialization();
    // Completing the initialisation in scene 4 has requested both units, so each can now fail on
    // its own. The counts of 1 further down show that neither failure led to another request.
    ads->FailLoad(AdsLoadError::NoFill, "nothing to show");
    EXPECT_TRUE(Logged("Error loading Ad Unit Rewarded_Android: NoFill - nothing to show"));
    ads->FailBannerLoad("banner unit unknown");
    EXPECT_TRUE(Logged("Banner Error: banner unit unknown"));
    EXPECT_EQ(ads->loads().size(), 1u);
    EXPECT_EQ(ads->bannerLoads().size(), 1u);
    EXPECT_TRUE(ads->bannerShows().empty());
}

// The scope must match to the letter: "Coins" and "freecoins" are watched to the end and logged,
// yet raise nothing. A skipped or unknown result, or a report for a unit other than the button's
// own, is not logged as completed either.
TEST_F(RewardedAds, OnlyAShowingWatchedToTheEndGrantsTheRewardOfTheScopeStoredThen) {
    struct Case {
        const char* scopeAtShow;
        // Differs from `scopeAtShow` in the last case only, where "coins" becomes "revive" during
        // the showing and just "revive" is raised.
        const char* scopeAtEnd;
        AdsShowCompletionState state;
        const char* reportedUnit;
        bool completed;  // the showing counts as watched to the end (logged)
        std::vector<std::string> raised;
    } cases[] = {
        {"coins", "coins", AdsShowCompletionState::Completed, "Rewarded_Android", true, {"double"}},
        {"revive", "revive", AdsShowCompletionState::Completed, "Rewarded_Android", true, {"revive"}},
        {"free coins", "free coins", AdsShowCompletionState::Completed, "Rewarded_Android", true, {"free"}},
        {"Coins", "Coins", AdsShowCompletionState::Completed, "Rewarded_Android", true, {}},
        {"freecoins", "freecoins", AdsShowCompletionState::Completed, "Rewarded_Android", true, {}},
        {"revive", "revive", AdsShowCompletionState::Skipped, "Rewarded_Android", false, {}},
        {"coins", "coins", AdsShowCompletionState::Unknown, "Rewarded_Android", false, {}},
        {"coins", "coins", AdsShowCompletionState::Completed, "Rewarded_iOS", false, {}},
        {"coins", "revive", AdsShowCompletionState::Completed, "Rewarded_Android", true, {"revive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scopeAtShow) + " -> " + c.scopeAtEnd + " / " + c.reportedUnit);
        SetUp();
        Ready();
        button->ChangeScope(c.scopeAtShow);
        button->ShowAd();
        EXPECT_EQ(ads->shows(), std::vector<std::string>{"Rewarded_Android"});
        ads->StartShow();
        ads->ClickShow();
        EXPECT_TRUE(raised.empty()) << "a start or a click grants nothing";
        // Changing the scope between the show and its report proves that the reward is chosen when
        // the showing ends, not when it was asked for.
        button->ChangeScope(c.scopeAtEnd);
        ads->CompleteShow(c.state, std::string(c.reportedUnit));
        EXPECT_EQ(raised, c.raised);
        // Comparing with the flag also checks that the line is absent where it should be. That
        // works because SetUp clears the log; otherwise the completed cases at the top of the
        // table would make the later ones fail.
        EXPECT_EQ(Logged("FakeAds Rewarded Ad Completed"), c.completed);
        TearDown();
    }
}

// Two shows follow a single load. The first is completed and raises "revive"; the second fails, so
// the list must still hold that one entry.
TEST_F(RewardedAds, ASecondShowDoesNotLoadAgainAndAShowFailureIsOnlyLogged) {
    Ready();
    button->ChangeScope("revive");
    button->ShowAd();
    ads->CompleteShow(AdsShowCompletionState::Completed);
    button->ShowAd();
    EXPECT_EQ(ads->loads().size(), 1u) << "the unit is never loaded again";
    EXPECT_EQ(ads->shows().size(), 2u);
    ads->FailShow(AdsShowError::NotReady, "the unit was used up");
    EXPECT_TRUE(Logged("Error showing Ad Unit Rewarded_Android: NotReady - the unit was used up"));
    EXPECT_EQ(raised, std::vector<std::string>{"revive"}) << "the failed show grants nothing";
    EXPECT_EQ(ads->loads().size(), 1u);
}

TEST_F(RewardedAds, AButtonGoneBeforeTheReportGrantsNothing) {
    Ready();
    button->ChangeScope("coins");
    button->ShowAd();
    Destroy(button->gameObject());
    // The removal gets a frame to finish before the Ref is checked. The Ref then tests as false
    // instead of pointing at a destroyed button.
    engine.Frame(1.f / 60.f);
    ASSERT_FALSE(button);
    // The service is expected to have a showing left to complete, so the empty list below is not
    // owed to a report that was never sent.
    EXPECT_TRUE(ads->CompleteShow(AdsShowCompletionState::Completed));
    EXPECT_TRUE(raised.empty());
}

TEST_F(RewardedAds, FreeCoinsAreAddedToTheSavedCoinsAndTheOfferDisappears) {
    Saves::SaveFloat("Coins", 120.f);
    Ref<FreeCoinsScript> offer;
    Ref<Text> counter;
    // The builder writes to Refs local to this test, so scene 1 may be loaded only while the test
    // body is running.
    engine.RegisterScene(1, "Lobby", [&](Scene& s) {
        GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& label = s.CreateObject("CoinsText", &canvas);
        counter = &label.AddComponent<Text>();
        // Set by hand to match the 120 saved coins. The offer is worth 50, so both the store and
        // this label must reach 170.
        counter->text = "120";
        offer = &scenes::BuildFreeCoinsOffer(s, canvas, 50.f, counter.get(), {0.5f, 0.5f});
    });
    Load(1);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->coinsText->text, "+50");
    ads->CompleteInitialization();  // as an earlier scene's initialiser would have had it

    ASSERT_TRUE(UI::Press("FreeCoinsButton"));
    ASSERT_EQ(ads->shows(), std::vector<std::string>{"Rewarded_Android"});
    EXPECT_FLOAT_EQ(Saves::LoadFloat("Coins"), 120.f) << "nothing before the showing ends";
    ads->CompleteShow(AdsShowCompletionState::Completed);
    EXPECT_FLOAT_EQ(Saves::LoadFloat("Coins"), 170.f);
    EXPECT_EQ(counter->text, "170");
    // The coins are there as soon as the report arrives, but the offer's removal is checked only
    // after another frame.
    engine.Frame(1.f / 60.f);
    EXPECT_FALSE(offer) << "the offer is gone until the scene loads again";
    EXPECT_EQ(engine.activeScene().FindAny("FreeCoinsOffer"), nullptr);
}

}  // namespace
}  // namespace pl
