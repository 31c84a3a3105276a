// The quest board's day logic, draw, start and claims, and the reward bag's banking.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/store/save_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progression/quest_reward_script.h"
#include "progression/quests_system.h"
#include "run/better_rng.h"

namespace pl {
namespace {

// Builds a small scene with a quest board, its number source and a reward bag, and checks what the
// board and the bag do with saved days, flags and rewards. BoardWorld writes the saves first and
// then loads the scene, so the components start from them; a test then calls the board or the bag
// directly and reads the result back from the saves, the texts and the active states. The save
// store, the time scale and the random state are shared by the whole process, so they have to be
// set before the code that depends on them runs.
constexpr float kFrame = 1.f / 60.f;

// Ten rows; row i asks "R<i>" and rewards i + 1 coins (even rows) or crystals (odd rows).
std::vector<Quest> Table() {
    std::vector<Quest> t;
    // Row 4 becomes "R4" worth 5 coins and row 1 becomes "R1" worth 2 crystals, so an expected
    // text, amount or currency can be worked out from the row number alone.
    for (int i = 0; i < 10; ++i)
        t.push_back(
            {"R" + std::to_string(i), 5.f, i % 2 == 0 ? "Coins" : "Crystal", static_cast<float>(i + 1), "Score"});
    return t;
}

// Equal days make the board treat the saved rows as today's; a current day ahead of the last one,
// such as 4 and 5, makes it draw anew. The default rows are worth 3 coins, 6 crystals and 8 coins.
// The vector must hold at least three rows, since the loop indexes it unchecked.
void SaveDay(int lastDay, int currentDay, std::vector<int> rows = {2, 5, 7}) {
    Saves::SaveInt("LastDayQuest", lastDay);
    Saves::SaveInt("CurrentDay", currentDay);
    for (int i = 0; i < 3; ++i) Saves::SaveInt(quest_keys::kIndex[i], rows[static_cast<std::size_t>(i)]);
}

// Done and claimed are separate: a slot that is done but not claimed is the one a check still has
// to pay. Both vectors need three entries, one for each slot.
void SaveFlags(std::vector<bool> done, std::vector<bool> claimed) {
    for (int i = 0; i < 3; ++i) {
        Saves::SaveBool(quest_keys::kDone[i], done[static_cast<std::size_t>(i)]);
        Saves::SaveBool(quest_keys::kClaimed[i], claimed[static_cast<std::size_t>(i)]);
    }
}

// A board with its three rows and a reward bag; numbers start as 77, 78, 79 so that loads and draws show.
struct BoardWorld {
    // The scene's objects live in this engine; the raw pointers below are filled in by the scene
    // builder and are usable only while that scene is loaded.
    Engine engine;
    QuestsSystem* qs = nullptr;
    BetterRNG* rng = nullptr;
    QuestRewardScript* bag = nullptr;
    Text* text[3] = {};
    Text* reward[3] = {};
    Image* img[3] = {};
    GameObject* diag1 = nullptr;
    GameObject* diag2 = nullptr;
    GameObject* bagObj = nullptr;
    GameObject* icon = nullptr;
    GameObject* popup = nullptr;
    Text* popupCoins = nullptr;
    Text* popupCrystals = nullptr;

    // A null saves callback leaves the store empty, which is the first-day case. The callback runs
    // inside the constructor, before the scene exists, so it can capture the caller's locals by
    // reference.
    explicit BoardWorld(const std::function<void()>& saves = nullptr, bool isCabin = true,
                        std::vector<Quest> table = Table()) {
        // The reset has to come before saves(), or it would wipe the values the test has just
        // written.
        SaveStore::Global().ResetForTests();
        // The draw test pauses the game through this global scale, so every world puts it back to
        // normal speed first.
        Time::SetTimeScale(1.f);
        if (saves) saves();
        // The builder captures table and isCabin by reference, and both end with the constructor.
        // Scene 0 is therefore loaded in here and not again later.
        engine.RegisterScene(0, "Cabin", [&](Scene& s) {
            GameObject& bagHolder = s.CreateObject("Bag");
            bag = &bagHolder.AddComponent<QuestRewardScript>();
            bagObj = &s.CreateObject("BagImage");
            icon = &s.CreateObject("BagIcon");
            popup = &s.CreateObject("Popup");
            // Starts hidden, so that finding it active after CollectRewards proves that the call
            // opened it.
            popup->SetActive(false);
            popupCoins = &s.CreateObject("PopupCoins", popup).AddComponent<Text>();
            popupCrystals = &s.CreateObject("PopupCrystals", popup).AddComponent<Text>();
            bag->bag = bagObj;
            bag->icon = icon;
            bag->canvas = popup;
            bag->coins = popupCoins;
            bag->crystals = popupCrystals;

            GameObject& board = s.CreateObject("Board");
            rng = &board.AddComponent<BetterRNG>();
            rng->numbers[0] = 77;
            rng->numbers[1] = 78;
            rng->numbers[2] = 79;
            qs = &board.AddComponent<QuestsSystem>();
            qs->BetterRNG = rng;
            qs->quests = table;
            qs->isCabin = isCabin;
            qs->coin = "coin";
            qs->crystal = "crystal";
            for (int i = 0; i < 3; ++i) {
                const std::string n = std::to_string(i + 1);
                text[i] = &s.CreateObject("Text" + n).AddComponent<Text>();
                // The placeholders "T1", "?" and "none" match no row of the table, so a slot the
                // board has not written can be told from one it has.
                text[i]->text = "T" + n;
                reward[i] = &s.CreateObject("Reward" + n).AddComponent<Text>();
                reward[i]->text = "?";
                img[i] = &s.CreateObject("Img" + n).AddComponent<Image>();
                img[i]->sprite = "none";
            }
            qs->quest1Text = text[0];
            qs->quest2Text = text[1];
            qs->quest3Text = text[2];
            qs->quest1Reward = reward[0];
            qs->quest2Reward = reward[1];
            qs->quest3Reward = reward[2];
            qs->quest1RewardImg = img[0];
            qs->quest2RewardImg = img[1];
            qs->quest3RewardImg = img[2];
            diag1 = &s.CreateObject("NewDayBox");
            // Both boxes start closed; an open one later is the work of CheckDayQuests.
            diag1->SetActive(false);
            diag2 = &s.CreateObject("ClaimBox");
            diag2->SetActive(false);
            qs->diagBox1 = diag1;
            qs->diagBox2 = diag2;
        });
        engine.LoadSceneNow(0);
        // After this frame the board and the bag have read the saves, and the tests look at the
        // started state from here on.
        engine.Frame(kFrame);
    }

    // Steps whole frames until their sum reaches the given time, so 0.6 s takes about 36 frames
    // and may end slightly late. The sum counts real frames: with a time scale of 0 the loop still
    // ends, while game time stands still.
    void Run(float seconds) {
        for (float t = 0.f; t < seconds; t += kFrame) engine.Frame(kFrame);
    }
    // Reads the number source, not the saves. The two differ between a draw and the moment it is
    // shown.
    [[nodiscard]] std::vector<int> Drawn() const { return {rng->numbers[0], rng->numbers[1], rng->numbers[2]}; }
};

// The parameter is a reference to an array of exactly three keys, so a key list of another length
// does not compile.
std::vector<bool> Flags(const std::string_view (&keys)[3]) {
    return {Saves::LoadBool(keys[0]), Saves::LoadBool(keys[1]), Saves::LoadBool(keys[2])};
}

// Each case goes through two stages: what the start leaves in the saves, then what one
// CheckDayQuests makes of it. On the first day the start stores -1 as the last day, which differs
// from day 0, so the check draws and moves the last day to 0.
TEST(QuestBoard, DayLogicTable) {
    struct Case {
        const char* name;
        std::function<void()> saves;
        int lastDayAfterStart;
        bool draws;
        int lastDayAfterCheck;
        std::vector<bool> doneAfter, claimedAfter;
        float bagCoins, bagCrystals;
    };
    const Case cases[] = {
        {"first day", nullptr, -1, true, 0, {false, false, false}, {false, false, false}, 0.f, 0.f},
        {"same day",
         [] {
             // Slot 1 is done and unclaimed, so row 2 pays 3 coins. Slot 3 is done too, but
             // already claimed, so row 7 adds nothing and the bag ends at 3.
             SaveDay(4, 4);
             SaveFlags({true, false, true}, {false, false, true});
         },
         4,
         false,
         4,
         {true, false, true},
         {true, false, true},
         3.f,
         0.f},
        {"new day resets",
         [] {
             // Slot 2 is done but unclaimed when the day changes. Its 6 crystals are not paid: the
             // flags are reset and the bag stays at 0.
             SaveDay(4, 5);
             SaveFlags({true, true, true}, {true, false, true});
         },
         4,
         true,
         5,
         {false, false, false},
         {false, false, false},
         0.f,
         0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded before the world is built, so that each run draws the same rows and the
        // comparison with the loaded rows below cannot fail by chance.
        Random::InitState(11);
        BoardWorld w(c.saves);
        EXPECT_EQ(w.qs->lastDay, c.lastDayAfterStart);
        EXPECT_EQ(Saves::LoadInt("LastDayQuest"), c.lastDayAfterStart);
        EXPECT_TRUE(Saves::HasKey("CurrentDay"));
        const std::vector<int> loaded = w.Drawn();
        if (!c.saves) {
            EXPECT_EQ(loaded, (std::vector<int>{77, 78, 79})) << "nothing to load before the first draw";
        }

        w.qs->CheckDayQuests();
        EXPECT_EQ(Saves::LoadInt("LastDayQuest"), c.lastDayAfterCheck);
        EXPECT_EQ(Saves::LoadInt("CurrentDay"), c.lastDayAfterCheck);
        EXPECT_EQ(w.diag1->activeSelf(), c.draws);
        // In these three cases the claim box opens exactly when something went into the bag. That
        // is no general rule: a claim with an unknown reward type opens it as well.
        EXPECT_EQ(w.diag2->activeSelf(), c.bagCoins + c.bagCrystals > 0.f);
        EXPECT_EQ(Flags(quest_keys::kDone), c.doneAfter);
        EXPECT_EQ(Flags(quest_keys::kClaimed), c.claimedAfter);
        EXPECT_FLOAT_EQ(w.bag->coinsToReward, c.bagCoins);
        EXPECT_FLOAT_EQ(w.bag->crystalsToReward, c.bagCrystals);
        if (c.draws) {
            EXPECT_NE(w.Drawn(), loaded) << "the draw fills the table at once";
            // The drawn numbers are there at once, but their save keys are written only half a
            // second later; 0.6 s gets past that delay.
            w.Run(0.6f);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(Saves::LoadInt(quest_keys::kIndex[i]), w.Drawn()[static_cast<std::size_t>(i)]);
        } else {
            // On the same day the rows stay as loaded, with no new draw.
            EXPECT_EQ(w.Drawn(), (std::vector<int>{2, 5, 7}));
        }
    }
}

// Calls GenerateQuests directly, so the day logic plays no part. Each seed gets a fresh world, and
// the rows drawn are collected over all of them.
TEST(QuestBoard, DrawPicksThreeDistinctRowsAndShowsThemHalfASecondLater) {
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        BoardWorld w;
        w.qs->GenerateQuests();
        const std::vector<int> d = w.Drawn();
        // A set drops duplicates, so a size of 3 means that no row was drawn twice.
        EXPECT_EQ(std::set<int>(d.begin(), d.end()).size(), 3u);
        for (int v : d) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 10);
            seen.insert(v);
        }
        // The timing and display steps below run for the first seed only; the other seeds just
        // widen the sample of drawn rows.
        if (seed > 1) continue;
        // Held while the game is paused; shown 0.5 s of game time after the draw.
        Time::SetTimeScale(0.f);
        // A full second of frames passes while paused, twice the delay, and nothing may be saved
        // or shown.
        w.Run(1.f);
        EXPECT_FALSE(Saves::HasKey("Quest#1"));
        EXPECT_EQ(w.text[0]->text, "T1");
        Time::SetTimeScale(1.f);
        // 0.4 s is still short of the delay; the 0.2 s that follow bring the total to 0.6 s, past
        // it.
        w.Run(0.4f);
        EXPECT_FALSE(Saves::HasKey("Quest#1"));
        w.Run(0.2f);
        for (int i = 0; i < 3; ++i) {
            const int row = d[static_cast<std::size_t>(i)];
            EXPECT_EQ(Saves::LoadInt(quest_keys::kIndex[i]), row);
            EXPECT_EQ(w.text[i]->text, "R" + std::to_string(row));
            // Row 4 would read "5" here, but "x5" once a cabin board has started with it.
            EXPECT_EQ(w.reward[i]->text, std::to_string(row + 1)) << "a draw shows the bare amount";
            EXPECT_EQ(w.img[i]->sprite, "none") << "icons change at the next board start";
        }
    }
    // With an even draw, one seed misses a given row 7 times in 10, so 40 seeds miss some row with
    // a chance of about 6 in a million. The seeds are fixed, so the outcome does not vary between
    // runs.
    EXPECT_EQ(seen.size(), 10u) << "every row 0..9 can be drawn";
}

TEST(QuestBoard, StartLoadsTheDayAndShowsItOnlyOnTheCabinBoard) {
    // Used by both worlds: each one resets the store, so the second starts from the same saves as
    // the first.
    const auto saves = [] {
        SaveDay(3, 3, {4, 1, 9});
        SaveFlags({false, true, false}, {false, false, false});
    };
    {
        BoardWorld cabin(saves, true);
        EXPECT_EQ(cabin.Drawn(), (std::vector<int>{4, 1, 9}));
        // Row 4 is even and gives 5 coins; rows 1 and 9 are odd and give 2 and 10 crystals. Slot 2
        // is done, yet its text is the plain row text.
        const char* texts[] = {"R4", "R1", "R9"};
        const char* rewards[] = {"x5", "x2", "x10"};
        const char* icons[] = {"coin", "crystal", "crystal"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(cabin.text[i]->text, texts[i]) << "shown unstruck on the cabin's board";
            EXPECT_EQ(cabin.reward[i]->text, rewards[i]);
            EXPECT_EQ(cabin.img[i]->sprite, icons[i]);
        }
    }

    BoardWorld run(saves, false);
    // Off the cabin the rows are still loaded, but the slots keep their scene texts. Only the done
    // slot 2 changes: its own "T2" is struck through, and its reward and icon stay as they were.
    EXPECT_EQ(run.Drawn(), (std::vector<int>{4, 1, 9}));
    EXPECT_EQ(run.text[0]->text, "T1");
    EXPECT_EQ(run.text[1]->text, "<s>T2</s>");
    EXPECT_EQ(run.text[2]->text, "T3");
    EXPECT_EQ(run.reward[1]->text, "?");
    EXPECT_EQ(run.img[1]->sprite, "none");
}

TEST(QuestBoard, ClaimCreditsEachSlotByItsOwnRowIntoTheBag) {
    struct Case {
        const char* name;
        std::vector<Quest> rows;  // slots 1..3 are rows 0..2
        std::vector<bool> done;
        float savedCoins;  // "CoinsToCollect" before the scene
        float coins, crystals;
    };
    // Only type and reward matter here; the done flags come straight from the saves, so no quest
    // has to be played.
    const auto q = [](const char* type, float reward) { return Quest{"Q", 1.f, type, reward, "Score"}; };
    const Case cases[] = {
        {"all three", {q("Coins", 10), q("Crystal", 2), q("Coins", 30)}, {true, true, true}, 0.f, 40.f, 2.f},
        {"slot 3 alone", {q("Crystal", 5), q("Crystal", 5), q("Coins", 7)}, {false, false, true}, 0.f, 7.f, 0.f},
        {"unknown reward type", {q("Gems", 9), q("Coins", 1), q("Coins", 1)}, {true, false, false}, 0.f, 0.f, 0.f},
        {"onto a saved bag", {q("Coins", 10), q("Coins", 1), q("Coins", 1)}, {true, false, false}, 5.f, 15.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows after the three slots are worth 100 coins each, so a claim that read a wrong
        // row would stand out in the bag's total.
        std::vector<Quest> table = c.rows;
        while (table.size() < 10) table.push_back(q("Coins", 100));
        BoardWorld w(
            [&] {
                // Equal days send the check down the claiming path instead of a new draw.
                SaveDay(1, 1, {0, 1, 2});
                SaveFlags(c.done, {false, false, false});
                Saves::SaveFloat("CoinsToCollect", c.savedCoins);
            },
            true, table);
        w.qs->CheckDayQuests();
        // The bag loads its saved amount at start and claims add to it: 5 saved plus 10 for slot 1
        // gives 15.
        EXPECT_FLOAT_EQ(w.bag->coinsToReward, c.coins);
        EXPECT_FLOAT_EQ(w.bag->crystalsToReward, c.crystals);
        // A claim also writes the new totals to the saves, so the bag outlasts the scene without
        // being collected.
        EXPECT_FLOAT_EQ(Saves::LoadFloat("CoinsToCollect"), c.coins);
        EXPECT_FLOAT_EQ(Saves::LoadFloat("CrystalsToCollect"), c.crystals);
        // "Gems" matches neither currency: slot 1 is marked claimed while both amounts stay at 0.
        EXPECT_EQ(Flags(quest_keys::kClaimed), c.done) << "every done slot is claimed, credited or not";
        EXPECT_TRUE(w.diag2->activeSelf());
        // In the cases with nothing saved, the bag's start had hidden this image, so it is the
        // claim that brings it back.
        EXPECT_TRUE(w.bagObj->activeSelf());
    }
}

TEST(QuestBoard, RepeatedChecksCreditOnceAndNestTheStrikeThrough) {
    BoardWorld w([] {
        // Slot 1 uses row 0, worth 1 coin, and is the only slot done.
        SaveDay(2, 2, {0, 1, 2});
        SaveFlags({true, false, false}, {false, false, false});
    });
    w.qs->CheckDayQuests();
    EXPECT_EQ(w.text[0]->text, "R0") << "claimed by this call, struck by the next";
    EXPECT_FLOAT_EQ(w.bag->coinsToReward, 1.f);
    w.qs->CheckDayQuests();
    EXPECT_EQ(w.text[0]->text, "<s>R0</s>");
    // Each check wraps the text of a claimed slot as it finds it, so the tags grow by one pair for
    // every check after the claiming one.
    w.qs->CheckDayQuests();
    EXPECT_EQ(w.text[0]->text, "<s><s>R0</s></s>");
    EXPECT_EQ(w.text[1]->text, "R1");
    EXPECT_FLOAT_EQ(w.bag->coinsToReward, 1.f) << "a claimed slot is never credited again the same day";

    // Marks all three slots claimed and puts nothing in the bag. When slot 2 becomes done
    // afterwards, the 2 crystals of row 1 stay unpaid, because the claimed flag is already set.
    w.qs->OnClaimed();
    EXPECT_EQ(Flags(quest_keys::kClaimed), (std::vector<bool>{true, true, true}));
    Saves::SaveBool("IsQuest#2Done", true);
    w.qs->CheckDayQuests();
    EXPECT_FLOAT_EQ(w.bag->coinsToReward, 1.f) << "a slot marked claimed without reward cannot be credited";
    EXPECT_FLOAT_EQ(w.bag->crystalsToReward, 0.f);
}

TEST(RewardBag, StartHidesOnlyAnEmptyBag) {
    struct Case {
        float coins, crystals;
        bool shown;
    };
    // One currency above zero is enough to keep the bag and its icon visible; only 0 and 0 hides
    // them.
    for (const Case& c : {Case{0.f, 0.f, false}, Case{5.f, 0.f, true}, Case{0.f, 1.f, true}}) {
        BoardWorld w([&] {
            Saves::SaveFloat("CoinsToCollect", c.coins);
            Saves::SaveFloat("CrystalsToCollect", c.crystals);
        });
        EXPECT_FLOAT_EQ(w.bag->coinsToReward, c.coins);
        EXPECT_FLOAT_EQ(w.bag->crystalsToReward, c.crystals);
        EXPECT_EQ(w.bagObj->activeSelf(), c.shown) << c.coins << "/" << c.crystals;
        EXPECT_EQ(w.icon->activeSelf(), c.shown);
    }
}

// The fraction survives banking: 100 + 40.5 gives 140.5 coins, and the popup shows "40.5".
// Crystals go from 2 to 5.
TEST(RewardBag, CollectBanksTheBagOnceAndLaterClaimsStartAfresh) {
    BoardWorld w([] {
        Saves::SaveFloat("Coins", 100.f);
        Saves::SaveFloat("Crystals", 2.f);
        Saves::SaveFloat("CoinsToCollect", 40.5f);
        Saves::SaveFloat("CrystalsToCollect", 3.f);
        // Same day, with slot 2 done but unclaimed, which leaves a claim to make after the bag has
        // been emptied.
        SaveDay(0, 0, {0, 1, 2});
        SaveFlags({false, true, false}, {false, false, false});
    });
    w.bag->CollectRewards();
    EXPECT_FLOAT_EQ(Saves::LoadFloat("Coins"), 140.5f);
    EXPECT_FLOAT_EQ(Saves::LoadFloat("Crystals"), 5.f);
    EXPECT_FLOAT_EQ(Saves::LoadFloat("CoinsToCollect"), 0.f);
    EXPECT_FLOAT_EQ(Saves::LoadFloat("CrystalsToCollect"), 0.f);
    EXPECT_EQ(w.popupCoins->text, "40.5");
    EXPECT_EQ(w.popupCrystals->text, "3");
    EXPECT_TRUE(w.popup->activeSelf());
    EXPECT_FALSE(w.bagObj->activeSelf());
    EXPECT_FALSE(w.icon->activeSelf());

    // The first call emptied the bag, so this one adds 0 to both balances and the popup now reads
    // "0".
    w.bag->CollectRewards();
    EXPECT_FLOAT_EQ(Saves::LoadFloat("Coins"), 140.5f);
    EXPECT_FLOAT_EQ(Saves::LoadFloat("Crystals"), 5.f);
    EXPECT_EQ(w.popupCoins->text, "0");

    w.qs->CheckDayQuests();  // slot 2: row 1, two crystals
    EXPECT_FLOAT_EQ(Saves::LoadFloat("CoinsToCollect"), 0.f);
    // 2 and not 5: the claim adds to the emptied bag, not to the 3 crystals already banked.
    EXPECT_FLOAT_EQ(Saves::LoadFloat("CrystalsToCollect"), 2.f);
    EXPECT_TRUE(w.bagObj->activeSelf());
    EXPECT_FALSE(w.icon->activeSelf()) << "nothing shows the icon";
}

TEST(RewardBag, SecondBagOfASceneRemovesItself) {
    Engine engine;
    QuestRewardScript* first = nullptr;
    // A Ref tests false once its component is gone, which a raw pointer could not show. The first
    // bag is only compared by address.
    Ref<QuestRewardScript> second;
    engine.RegisterScene(0, "T", [&](Scene& s) {
        first = &s.CreateObject("A").AddComponent<QuestRewardScript>();
        second = &s.CreateObject("B").AddComponent<QuestRewardScript>();
    });
    engine.LoadSceneNow(0);
    engine.Frame(kFrame);
    // The shared instance stays with the bag that was created first; the later one gives way.
    EXPECT_EQ(QuestRewardScript::Instance.get(), first);
    EXPECT_FALSE(second);
}

}  // namespace
}  // namespace pl
