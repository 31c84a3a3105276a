// The run's score: the score factor, the awards, the distance, the results and the banking of coins.
#include <gtest/gtest.h>

#include "online/leaderboard_manager.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/services/fake_leaderboard_client.h"
#include "platform/services/services.h"
#include "platform/store/save_store.h"
#include "run/movement.h"
#include "run/score_manager.h"

namespace pl {
namespace {

struct ScoreWorld {
    Engine engine;
    ScoreManager* sm = nullptr;
    GameObject* rider = nullptr;
    Text* feedback = nullptr;
    Text* finalDistance = nullptr;
    Text* finalCoins = nullptr;
    Text* coinsText = nullptr;
    std::shared_ptr<FakeLeaderboardClient> board = std::make_shared<FakeLeaderboardClient>();

    // The store is emptied first, then saves writes the keys a case needs, and the fake
    // leaderboard is installed. This comes before the load so that whatever the components read or
    // ask for at their start is in place. The frame at the end lets those starts run.
    explicit ScoreWorld(std::function<void()> saves = nullptr) {
        SaveStore::Global().ResetForTests();
        if (saves) saves();
        Services::SetLeaderboard(board);
        engine.RegisterScene(0, "Run", [this](Scene& s) {
            rider = &s.CreateObject("Rider");
            GameObject& go = s.CreateObject("ScoreManager");
            sm = &go.AddComponent<ScoreManager>();
            sm->player = *rider;
            auto text = [&](const char* n) { return &s.CreateObject(n).AddComponent<Text>(); };
            feedback = text("ScoreToGive");
            finalDistance = text("FinalDistance");
            finalCoins = text("FinalCoins");
            coinsText = text("Coins");
            sm->scoreToGiveText = feedback;
            sm->finalDistance = finalDistance;
            sm->finalCoins = finalCoins;
            sm->coinsText = coinsText;
            sm->leaderboard = &s.CreateObject("Leaderboard").AddComponent<LeaderboardManager>();
        });
        engine.LoadSceneNow(0);
        engine.Frame(0.01f);
    }
    // The leaderboard service is global; without this reset a later test could still reach this
    // world's fake.
    ~ScoreWorld() { Services::SetLeaderboard(nullptr); }
};

// With ScoreBoost 2 and BoardScoreBoost 50 the factor is 3, so 120 points become 360 and 15 become
// 45; an empty store gives a factor of 1. The underslide counter goes by the exact award text:
// "underslide" in lower case earns its points but leaves the counter at 0.
TEST(Score, FactorAndAwardTable) {
    struct Case {
        std::function<void()> saves;
        const char* award;
        float points;
        float expectAdd;
        const char* expectText;
        int expectUnderslides;
    };
    const auto boost = [](float s, float b) {
        // Captured by value, since the returned closure runs after s and b have gone out of scope.
        return [=] {
            Saves::SaveFloat("ScoreBoost", s);
            Saves::SaveFloat("BoardScoreBoost", b);
        };
    };
    const Case cases[] = {
        {nullptr, "Front flip", 120.f, 120.f, "+120", 0},
        {nullptr, "Underslide", 15.f, 15.f, "+15", 1},
        {boost(2.f, 50.f), "Back flip", 120.f, 360.f, "+360", 0},
        {boost(2.f, 50.f), "Underslide", 15.f, 45.f, "+45", 1},
        {nullptr, "underslide", 15.f, 15.f, "+15", 0},
    };
    for (const Case& c : cases) {
        ScoreWorld w(c.saves);
        w.sm->GiveScore(c.points, c.award);
        EXPECT_FLOAT_EQ(w.sm->score, c.expectAdd) << c.award;
        EXPECT_EQ(w.feedback->text, c.expectText) << c.award;
        EXPECT_EQ(w.sm->underslides, c.expectUnderslides) << c.award;
    }
    ScoreWorld missing;
    EXPECT_EQ(Saves::LoadFloat("ScoreBoost"), 1.f) << "a missing factor is repaired";
}

// Three units of z make one metre: 3000 gives 1000 m and 37.5 gives 12.5 m. The frame before
// LoadResults brings dist up to date after the rider is moved, and two calls of LoadResults make
// two uploads.
TEST(Score, DistanceResultsAndUploadAtEachDeath) {
    ScoreWorld w([] { Saves::SaveString("Name", "Kestrel"); });
    w.rider->transform().SetPosition({0.f, 0.f, 3000.f});
    w.engine.Frame(0.01f);
    EXPECT_FLOAT_EQ(w.sm->dist, 1000.f);
    w.sm->LoadResults();
    EXPECT_EQ(w.finalDistance->text, "1000m");
    w.rider->transform().SetPosition({0.f, 0.f, 37.5f});  // 12.5 m: the upload rounds to the even 12
    w.engine.Frame(0.01f);
    w.sm->LoadResults();
    ASSERT_EQ(w.board->uploads().size(), 2u);
    EXPECT_EQ(w.board->uploads()[0].score, 1000);
    EXPECT_EQ(w.board->uploads()[0].name, "Kestrel");
    EXPECT_EQ(w.board->uploads()[1].score, 12);
}

// Doubling has no once-only guard, so 3 coins become 6 and then 12. Banking has one: the first
// SaveResults turns 100 into 112 and sets banked, and the second adds nothing; otherwise the
// balance would end at 124.
TEST(Score, CoinsDoubleUnguardedAndARunBanksOnce) {
    ScoreWorld w;
    for (int k = 0; k < 3; ++k) w.sm->GiveCoins();
    EXPECT_EQ(w.coinsText->text, "3");
    w.sm->DoubleCoins();
    w.sm->DoubleCoins();
    EXPECT_EQ(w.sm->coins, 12.f);
    EXPECT_EQ(w.finalCoins->text, "12");
    EXPECT_EQ(w.coinsText->text, "3") << "the in-run counter is left as it was";
    // Written after the scene has started, so the total of 112 also shows that the old balance is
    // read when the run banks, not at the start.
    Saves::SaveFloat("Coins", 100.f);
    EXPECT_FALSE(w.sm->banked());
    w.sm->SaveResults();
    w.sm->SaveResults();  // a second closer of the same run
    EXPECT_TRUE(w.sm->banked());
    EXPECT_EQ(Saves::LoadFloat("Coins"), 112.f) << "one run banks once";
}

TEST(Score, BankingARunWithoutCoinsCreatesTheKey) {
    ScoreWorld w;
    w.sm->SaveResults();
    EXPECT_TRUE(Saves::HasKey("Coins")) << "banking nothing creates the key as 0";
    EXPECT_EQ(Saves::LoadFloat("Coins"), 0.f);
}

// The gain is 0.8 times the scaled seconds: 120 frames of 1/60 s are 2 s and give 1.6, while 100
// frames of 0.02 s at half speed are 1 s and give 0.8. At scale 0 the speed stays put however many
// frames pass.
TEST(Score, TheRampRaisesTheRiderSpeedPerSecondOfGameTime) {
    struct Case {
        float timeScale;
        float frameLength;
        int frames;
        float expectGain;  // 0.8 per second of scaled time
    };
    for (const Case c : {Case{1.f, 0.01f, 100, 0.8f}, Case{1.f, 1.f / 60.f, 120, 1.6f}, Case{0.5f, 0.02f, 100, 0.8f},
                         Case{0.f, 0.02f, 50, 0.f}}) {
        ScoreWorld w;
        Movement& mov = w.rider->AddComponent<Movement>();
        mov.SetEnabled(false);  // its own steering cost is not under test
        mov.playerSpeed = 100.f;
        w.sm->mov = &mov;
        Time::SetTimeScale(c.timeScale);
        for (int k = 0; k < c.frames; ++k) w.engine.Frame(c.frameLength);
        // Floats near 100 lie about 7.6e-6 apart, so many small additions drift a little; 1e-3
        // leaves room for that.
        EXPECT_NEAR(mov.playerSpeed - 100.f, c.expectGain, 1e-3f)
            << "time scale " << c.timeScale << ", frames of " << c.frameLength << " s";
    }
}

TEST(Score, SecondManagerRemovesItself) {
    ScoreWorld w;
    ScoreManager* first = ScoreManager::i.get();
    // A Ref reads as empty once its object is destroyed, where a plain pointer would dangle after
    // the frame.
    Ref<ScoreManager> second(&w.engine.activeScene().CreateObject("Second").AddComponent<ScoreManager>());
    w.engine.Frame(0.01f);
    EXPECT_FALSE(second);
    EXPECT_EQ(ScoreManager::i.get(), first);
}

// A filled row reads rank, name and score, the first being "1. P0 - 100". With 3 rows and 10
// entries the surplus entries are dropped; with 10 rows and 3 entries, or with no entries, the
// rows left over are emptied.
TEST(Leaderboard, RowsShowTheEntriesInOrder) {
    struct Case {
        int rows;
        int entries;
    };
    for (const Case c : {Case{3, 10}, Case{10, 3}, Case{4, 0}}) {
        Engine engine;
        auto board = std::make_shared<FakeLeaderboardClient>();
        Services::SetLeaderboard(board);
        std::vector<Text*> rows;
        engine.RegisterScene(0, "Run", [&](Scene& s) {
            LeaderboardManager& lm = s.CreateObject("Board").AddComponent<LeaderboardManager>();
            for (int r = 0; r < c.rows; ++r) {
                rows.push_back(&s.CreateObject("Row").AddComponent<Text>());
                // A leftover text, so that a row merely left alone is not mistaken for one that
                // was cleared.
                rows.back()->text = "old";
                lm._entryTextObjects.emplace_back(rows.back());
            }
        });
        engine.LoadSceneNow(0);
        engine.Frame(0.01f);
        std::vector<LeaderboardEntry> entries;
        for (int e = 0; e < c.entries; ++e) entries.push_back({e + 1, "P" + std::to_string(e), 100 - e});
        ASSERT_TRUE(board->AnswerList(entries)) << "the list is asked for at the scene's start";
        for (int r = 0; r < c.rows; ++r) {
            const std::string expect =
                r < c.entries ? std::to_string(r + 1) + ". P" + std::to_string(r) + " - " + std::to_string(100 - r)
                              : "";
            EXPECT_EQ(rows[r]->text, expect) << c.rows << " rows, " << c.entries << " entries, row " << r;
        }
        Services::SetLeaderboard(nullptr);
    }
}

// The request count is the evidence: 1 from the scene's start, still 1 after a failed upload, 2
// after a successful one.
TEST(Leaderboard, OnlyASuccessfulUploadReloadsTheList) {
    Engine engine;
    auto board = std::make_shared<FakeLeaderboardClient>();
    Services::SetLeaderboard(board);
    LeaderboardManager* lm = nullptr;
    engine.RegisterScene(0, "Run", [&](Scene& s) { lm = &s.CreateObject("Board").AddComponent<LeaderboardManager>(); });
    engine.LoadSceneNow(0);
    engine.Frame(0.01f);
    ASSERT_EQ(board->listRequests(), 1u);
    lm->UploadEntry(120, "");
    EXPECT_TRUE(board->uploads().empty()) << "no name: refused by the client";
    lm->UploadEntry(120, "Ann");
    board->AnswerUpload(false);
    EXPECT_EQ(board->listRequests(), 1u);
    lm->UploadEntry(130, "Ann");
    board->AnswerUpload(true);
    EXPECT_EQ(board->listRequests(), 2u);
    Services::SetLeaderboard(nullptr);
}

}  // namespace
}  // namespace pl
