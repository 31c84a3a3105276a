// The results screen's quest panel: the measure of each quest kind, slots done earlier, and the fill.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "daycycle/day_night_cycle_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/save_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/quest_progress_system.h"
#include "progression/quests_system.h"
#include "run/better_rng.h"
#include "run/defeat_manager.h"
#include "run/score_manager.h"
#include "run/tricks_manager.h"

namespace pl {
namespace {

constexpr float kFrame = 1.f / 60.f;
// Far above the small amounts used here, so a bar still at this maximum can be told from one whose
// maximum was set to the quest's `ammount`.
constexpr float kBarMax = 10000.f;
// Not 0, so a fill that starts from 0 differs from a bar left alone.
constexpr float kBarStart = 7.f;

// The run's counters at the end of a run.
struct Counters {
    // Everything defaults to 0, so a case names only the counters that matter to it.
    float score = 0.f, dist = 0.f, coins = 0.f;
    int underslides = 0, birds = 0, front = 0, back = 0, revives = 0;
};

// A run scene's quest pieces: a run board (rows 0..2 are slots 1..3), the counters' owners, an optional clock
// and the panel, hidden until Show() (the results screen appearing).
struct PanelWorld {
    Engine engine;
    QuestProgressSystem* qp = nullptr;
    GameObject* panel = nullptr;
    Text* name[3] = {};
    Text* done[3] = {};
    Text* progress[3] = {};
    Slider* bar[3] = {};

    // `slots` gives the first rows of the board and is padded to ten. Without an `hour` no clock
    // is created, which leaves a "Day" quest with nothing to measure. `saves` runs last before the
    // scene is built, so it can override the values saved here.
    PanelWorld(std::vector<Quest> slots, const Counters& n, std::optional<float> hour,
               const std::function<void()>& saves = nullptr) {
        SaveStore::Global().ResetForTests();
        // The time scale is global and one test sets it to 0, so each world starts from normal
        // speed.
        Time::SetTimeScale(1.f);
        // Gives slot i the row i, so the tests know which quest each slot shows.
        for (int i = 0; i < 3; ++i) Saves::SaveInt(quest_keys::kIndex[i], i);
        if (hour) Saves::SaveFloat("TimeOfDay", *hour);
        if (saves) saves();
        while (slots.size() < 10) slots.push_back({"Filler", 1.f, "Coins", 1.f, "Score"});
        // Capturing the constructor's parameters by reference works because LoadSceneNow runs this
        // before the constructor returns. The scene must not be loaded again afterwards.
        engine.RegisterScene(0, "Run", [&](Scene& s) {
            if (hour) s.CreateObject("Clock").AddComponent<DayNightCycleManager>();
            ScoreManager& sm = s.CreateObject("Score").AddComponent<ScoreManager>();
            sm.score = n.score;
            sm.dist = n.dist;
            sm.coins = n.coins;
            sm.underslides = n.underslides;
            sm.birdsCatched = n.birds;
            // The rider's managers only hold counters here: their object stays inactive.
            GameObject& rider = s.CreateObject("Rider");
            rider.SetActive(false);
            TricksManager& tm = rider.AddComponent<TricksManager>();
            tm.frontTricks = n.front;
            tm.backTricks = n.back;
            DefeatManager& dm = rider.AddComponent<DefeatManager>();
            dm.revives = n.revives;

            GameObject& boardObj = s.CreateObject("RunBoard");
            BetterRNG& rng = boardObj.AddComponent<BetterRNG>();
            QuestsSystem& board = boardObj.AddComponent<QuestsSystem>();
            board.BetterRNG = &rng;
            board.quests = slots;
            board.isCabin = false;

            panel = &s.CreateObject("QuestProgress");
            // Made inactive before the component is added, so the panel does not measure until
            // Show().
            panel->SetActive(false);
            qp = &panel->AddComponent<QuestProgressSystem>();
            qp->BetterRNG = &rng;
            qp->questSystem = &board;
            qp->tricksManager = &tm;
            qp->defeatManager = &dm;
            for (int i = 0; i < 3; ++i) {
                const std::string k = std::to_string(i + 1);
                name[i] = &s.CreateObject("Name" + k, panel).AddComponent<Text>();
                done[i] = &s.CreateObject("Done" + k, panel).AddComponent<Text>();
                done[i]->SetEnabled(false);
                progress[i] = &s.CreateObject("Progress" + k, panel).AddComponent<Text>();
                // A marker that survives when a slot is not measured.
                progress[i]->text = "-";
                bar[i] = &s.CreateObject("Bar" + k, panel).AddComponent<Slider>();
                bar[i]->SetRange(0.f, kBarMax);
                bar[i]->SetValue(kBarStart);
            }
            qp->quest1Name = name[0];
            qp->quest2Name = name[1];
            qp->quest3Name = name[2];
            qp->quest1Done = done[0];
            qp->quest2Done = done[1];
            qp->quest3Done = done[2];
            qp->quest1Progress = progress[0];
            qp->quest2Progress = progress[1];
            qp->quest3Progress = progress[2];
            qp->quest1ProgressBar = bar[0];
            qp->quest2ProgressBar = bar[1];
            qp->quest3ProgressBar = bar[2];
        });
        engine.LoadSceneNow(0);
        // This frame runs with the panel still hidden, so the board is up before the panel needs
        // its quests.
        engine.Frame(kFrame);
    }

    // One frame is enough for the panel to measure, save the achieved quests and make the first
    // step of the fill.
    void Show() {
        panel->SetActive(true);
        engine.Frame(kFrame);
    }
    void Run(float seconds) {
        // The small margin absorbs rounding in the summed frame times. For 0.5 s the sum after 30
        // frames may fall just below 0.5, and without the margin a 31st frame would run.
        for (float t = 0.f; t < seconds - 1e-4f; t += kFrame) engine.Frame(kFrame);
    }
    // An index other than 0 or 1 gives `c`, so callers must stay within 0..2.
    [[nodiscard]] float Target(int i) const { return i == 0 ? qp->a : i == 1 ? qp->b : qp->c; }
};

// The reward is fixed because these tests never look at it.
Quest Q(const char* type, float ammount, const char* requirement = "Do it") {
    return {requirement, ammount, "Coins", 10.f, type};
}

TEST(QuestProgress, MeasureOfEachKind) {
    struct Case {
        const char* name;
        Quest quest;
        Counters counters;
        std::optional<float> hour;
        bool achieved;
        const char* progressText;
        // An achieved or unmeasured quest keeps the bar's own maximum; one that falls short gets
        // its `ammount` as the maximum.
        float barMax;
        float target;
        // A bar with nothing to fill that is at its `ammount` already looks complete in the first frame.
        bool looksComplete = false;
    };
    const auto with = [](const std::function<void(Counters&)>& f) {
        Counters c;
        f(c);
        return c;
    };
    // Limits are inclusive: a score of 5000 meets 5000, and 4999.5 does not. Night counts from 18,
    // so 17.9 fails, and 18 no longer counts as day. A quest that falls short fills to its count,
    // such as 12 coins on a bar of 40, while an achieved one fills the whole bar. Kinds are
    // case-sensitive, so "distance" is unknown.
    const Case cases[] = {
        {"score equal counts", Q("Score", 5000), with([](Counters& c) { c.score = 5000.f; }), 12.f, true, "5000",
         kBarMax, kBarMax},
        {"score short by a half", Q("Score", 5000), with([](Counters& c) { c.score = 4999.5f; }), 12.f, false, "4999.5",
         5000.f, 4999.5f},
        {"distance", Q("Distance", 1000), with([](Counters& c) { c.dist = 1234.25f; }), 12.f, true, "1234.25", kBarMax,
         kBarMax},
        {"coins short", Q("Coins", 40), with([](Counters& c) { c.coins = 12.f; }), 12.f, false, "12", 40.f, 12.f},
        {"front tricks", Q("FrontTricks", 3), with([](Counters& c) { c.front = 3; }), 12.f, true, "3", kBarMax,
         kBarMax},
        {"back tricks short", Q("BackTricks", 3), with([](Counters& c) {
             c.back = 1;
             // The unrelated counter is above the amount, so reading the wrong one would report
             // the quest as achieved.
             c.front = 9;
         }),
         12.f, false, "1", 3.f, 1.f},
        {"underslides", Q("Underslide", 2), with([](Counters& c) { c.underslides = 2; }), 12.f, true, "2", kBarMax,
         kBarMax},
        {"birds", Q("Catch", 3), with([](Counters& c) { c.birds = 4; }), 12.f, true, "4", kBarMax, kBarMax},
        {"no revive", Q("Revive", 1), Counters{}, 12.f, false, "0", 1.f, 0.f},
        {"revive", Q("Revive", 1), with([](Counters& c) { c.revives = 1; }), 12.f, true, "1", kBarMax, kBarMax},
        {"night at 18", Q("Day", 0), Counters{}, 18.f, true, "Night", kBarMax, kBarMax},
        {"not night at 17.9", Q("Day", 0), Counters{}, 17.9f, false, "0", 0.f, 0.f, true},
        {"day at 8", Q("Day", 1), Counters{}, 8.f, true, "Day", kBarMax, kBarMax},
        {"not day at 18", Q("Day", 1), Counters{}, 18.f, false, "0", 1.f, 0.f},
        {"day code 2 never", Q("Day", 2), Counters{}, 8.f, false, "0", 2.f, 0.f},
        {"unknown kind untouched", Q("distance", 1), with([](Counters& c) { c.dist = 50.f; }), 12.f, false, "-",
         kBarMax, kBarStart},
        {"no clock: unmeasured", Q("Day", 1), Counters{}, std::nullopt, false, "-", kBarMax, kBarStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last check of each case looks at the logged errors, so those of the case before must
        // go.
        Log::Clear();
        // The other two slots ask for a score no case reaches, so only slot 1 can be saved as
        // done.
        PanelWorld w({c.quest, Q("Score", 1e9f), Q("Score", 1e9f)}, c.counters, c.hour);
        EXPECT_FALSE(Saves::HasKey("IsQuest#1Done")) << "nothing measured before the panel shows";
        w.Show();
        EXPECT_EQ(w.name[0]->text, c.looksComplete ? "<s>Do it</s>" : "Do it");
        EXPECT_EQ(w.done[0]->enabled(), c.looksComplete);
        EXPECT_EQ(w.progress[0]->text, c.progressText);
        EXPECT_FLOAT_EQ(w.bar[0]->maxValue(), c.barMax);
        EXPECT_FLOAT_EQ(w.qp->a, c.target);
        // One frame of a fill lasting about a second is 1/60 of the target, well below the 5%
        // allowed. The small constant keeps the strict comparison true when the target is 0.
        EXPECT_LT(w.bar[0]->value(), c.target * 0.05f + 1e-6f) << "the fill starts from 0";
        EXPECT_EQ(w.qp->quest1, c.achieved);
        EXPECT_EQ(Saves::LoadBool("IsQuest#1Done"), c.achieved) << "saved at the start, before the bar fills";
        // LoadBool gives false for a missing key too, so this check adds that a failed quest
        // writes no key at all.
        EXPECT_EQ(Saves::HasKey("IsQuest#1Done"), c.achieved);
        EXPECT_FALSE(Saves::HasKey("IsQuest#2Done"));
        EXPECT_EQ(!Log::Errors().empty(), !c.hour.has_value()) << "only a missing clock is reported";
    }
}

TEST(QuestProgress, SlotDoneEarlierTodayShowsCompletedLookAtOnce) {
    Counters n;
    // Enough for A and B but not for C. B would be achieved by this run as well, so only its saved
    // flag explains why it is not measured.
    n.coins = 500.f;
    PanelWorld w({Q("Coins", 5, "A"), Q("Coins", 5, "B"), Q("Coins", 1000, "C")}, n, 12.f,
                 [] { Saves::SaveBool("IsQuest#2Done", true); });
    w.Show();
    EXPECT_EQ(w.name[1]->text, "<s>B</s>");
    EXPECT_EQ(w.progress[1]->text, "-") << "not measured";
    EXPECT_FALSE(w.progress[1]->enabled());
    EXPECT_TRUE(w.done[1]->enabled());
    EXPECT_FALSE(w.bar[1]->enabled());
    EXPECT_FALSE(w.bar[1]->gameObject().activeSelf());
    w.Run(3.f);
    // Long enough for the fill and the completion to finish; wrapping again would have added a
    // second pair of tags.
    EXPECT_EQ(w.name[1]->text, "<s>B</s>") << "wrapped once";
    EXPECT_EQ(w.name[0]->text, "<s>A</s>") << "achieved now: completed look after the fill";
}

TEST(QuestProgress, BarsFillTogetherInAboutASecondAndCompleteOnce) {
    Counters n;
    n.score = 6000.f;
    n.coins = 12.f;
    // Slot 1 achieved, slot 2 short, slot 3 "night" at noon (its maximum becomes 0, so it looks complete after
    // the fill without being saved as done).
    PanelWorld w({Q("Score", 5000, "A"), Q("Coins", 40, "B"), Q("Day", 0, "C")}, n, 12.f);
    w.Show();
    EXPECT_FLOAT_EQ(w.qp->a, kBarMax);
    EXPECT_FLOAT_EQ(w.qp->b, 12.f);
    EXPECT_FLOAT_EQ(w.qp->c, 0.f);

    Time::SetTimeScale(0.f);
    // Taken after the first step of the fill, so it is the value that must not move while time
    // stands still.
    const float held = w.bar[0]->value();
    w.Run(1.f);
    EXPECT_FLOAT_EQ(w.bar[0]->value(), held) << "the fill follows scaled time";
    Time::SetTimeScale(1.f);

    w.Run(0.5f);
    // Both bars are at the same fraction although their targets are 10000 and 12, so the speed is
    // proportional to the target. The frame of Show() plus 30 more give about 0.52, within the
    // tolerance.
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(w.bar[i]->value() / w.Target(i), 0.53f, 0.03f) << "bar " << i + 1;
    EXPECT_EQ(w.name[0]->text, "A");
    w.Run(0.6f);
    // Here the target equals the bar's maximum, so the value cannot end beyond it. Slot 2 has a
    // maximum of 40 and a target of 12, which leaves room to overshoot by up to 12 / 60 = 0.2.
    EXPECT_FLOAT_EQ(w.bar[0]->value(), kBarMax);
    EXPECT_GE(w.bar[1]->value(), 12.f);
    EXPECT_LE(w.bar[1]->value(), 12.f + 12.f * kFrame * 1.001f) << "past its target by one frame's share at most";
    // The completed look follows the end of the fill, so time is left for it before the checks.
    w.Run(2.f);

    EXPECT_EQ(w.name[0]->text, "<s>A</s>");
    EXPECT_TRUE(w.done[0]->enabled());
    EXPECT_FALSE(w.progress[0]->enabled());
    EXPECT_FALSE(w.bar[0]->gameObject().activeSelf());

    EXPECT_EQ(w.name[1]->text, "B") << "short of its target: stays open";
    EXPECT_FALSE(w.done[1]->enabled());
    EXPECT_TRUE(w.bar[1]->gameObject().activeSelf());

    // The look depends on the bar being at its maximum, here 0 of 0, and not on the quest being
    // achieved.
    EXPECT_EQ(w.name[2]->text, "<s>C</s>");
    EXPECT_FALSE(Saves::LoadBool("IsQuest#3Done"));
}

}  // namespace
}  // namespace pl
