#pragma once
// QuestProgressSystem: the quest panel of a run's results screen. At its start (the first time the results
// screen shows it) it measures each of the day's three quests that is not yet done against the run that just
// ended, saves every achieved one as done for the day ("IsQuest#NDone" true; the quest board claims it later),
// and then fills the three bars from 0 to their targets in about one second of game time. A slot whose bar
// ends at or above its quest's `ammount` takes the completed look: progress text off, bar hidden, name struck
// through, done label on.
//
// Sources: ScoreManager::i (score, dist, coins, underslides, birdsCatched), `tricksManager` (frontTricks,
// backTricks), `defeatManager` (revives) and the game clock, `dayNightCycle` or, when that is not set,
// DayNightCycleManager::Instance ("Day": 18 h or later is night). A slot whose source is missing is logged and
// left unmeasured, like a slot whose kind is none of the nine.
//
// Slot N (1..3) uses entry N-1 of `BetterRNG.numbers` (loaded by the scene's QuestsSystem at its start) as its
// row of `questSystem->quests`, and questNName, questNDone, questNProgress, questNProgressBar, the target a / b
// / c and the flag questN. The measurement happens once per component: showing the panel again keeps it.
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "progression/quest.h"

namespace pl {

class BetterRNG;
class DayNightCycleManager;
class DefeatManager;
class QuestsSystem;
class Slider;
class Text;
class TricksManager;

class QuestProgressSystem : public Component {
public:
    Ref<::pl::BetterRNG> BetterRNG;
    Ref<QuestsSystem> questSystem;
    Ref<TricksManager> tricksManager;
    Ref<DefeatManager> defeatManager;
    Ref<Text> quest1Name;
    Ref<Text> quest2Name;
    Ref<Text> quest3Name;
    // Done labels: only enabled here.
    Ref<Text> quest1Done;
    Ref<Text> quest2Done;
    Ref<Text> quest3Done;
    Ref<Text> quest1Progress;
    Ref<Text> quest2Progress;
    Ref<Text> quest3Progress;
    Ref<Slider> quest1ProgressBar;
    Ref<Slider> quest2ProgressBar;
    Ref<Slider> quest3ProgressBar;
    Ref<DayNightCycleManager> dayNightCycle;
    // True once measured; the bars fill while it is true. Never set back.
    bool canCurve = false;
    // Fill targets of bars 1..3 (the bar values the measurement left).
    float a = 0.f;
    float b = 0.f;
    float c = 0.f;
    bool quest1 = false;
    bool quest2 = false;
    bool quest3 = false;

    // Reads the done flags, runs ShowQuestProgress and starts the fill.
    void Start() override;
    // While filling: each bar below its target rises by frame time x target (scaled game time); a bar at its
    // target and at or above its quest's `ammount` takes the completed look, once.
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    // Names, then per slot: a slot done earlier today takes the completed look at once and is not measured;
    // an open slot is measured by its kind (bar full and done key saved when achieved, else bar maximum
    // `ammount` and value the measure; the progress text shows the measure, or "Night" / "Day" / "0").
    void ShowQuestProgress();

private:
    // A counted kind's measure: its value for comparisons and bars, and its progress text.
    struct Reading {
        float value = 0.f;
        std::string text;
    };

    void MeasureSlot(int slot, const Quest& q);
    // The counter of a counted kind in the run that just ended; empty when the kind is "Day", none of the nine,
    // or its source is missing (logged).
    [[nodiscard]] std::optional<Reading> Counter(const Quest& q) const;
    void Achieve(int slot, const std::string& progressText);
    // Progress text off, (the bar component off,) name struck through, done label on, bar object hidden.
    void CompletedLook(int slot, bool disableBar);

    [[nodiscard]] Ref<Text>& SlotName(int slot);
    [[nodiscard]] Ref<Text>& SlotDone(int slot);
    [[nodiscard]] Ref<Text>& SlotProgress(int slot);
    [[nodiscard]] Ref<Slider>& SlotBar(int slot);
    [[nodiscard]] float& SlotTarget(int slot);
    [[nodiscard]] bool& SlotFlag(int slot);

    // The slots' quests as found at the start (empty: the row was not in the table).
    std::optional<Quest> slotQuest_[3];
    // The completed look was given (at the start for a slot done earlier, else by the fill).
    bool looked_[3] = {false, false, false};
};

}  // namespace pl
