/*
 * Measures three quest slots against the run's counters and animates their bars. Start loads the
 * done flags before ShowQuestProgress, which finds each slot's quest, measures the slots still
 * open and turns the bars' values into targets. Update then grows the bars from 0 towards those
 * targets and gives achieved slots their completed look. The slot helpers map an index onto
 * separately named fields, so one loop can serve all slots.
 */
#include "progression/quest_progress_system.h"

#include <string>

#include "daycycle/day_night_cycle_manager.h"
#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/save_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"
#include "progression/quests_system.h"
#include "run/better_rng.h"
#include "run/defeat_manager.h"
#include "run/score_manager.h"
#include "run/tricks_manager.h"

namespace pl {
namespace {

// Must match the length of the key arrays in quest_keys and of the pointer lists in the slot
// helpers.
constexpr int kSlots = 3;

void Switch(const Ref<Text>& text, bool on) {
    if (text) text->SetEnabled(on);
}

}  // namespace

// Returns the member itself, so callers can write through the reference. `slot` must be 0 to 2,
// since the index is not checked; the same holds for the helpers below.
Ref<Text>& QuestProgressSystem::SlotName(int slot) {
    Ref<Text>* all[kSlots] = {&quest1Name, &quest2Name, &quest3Name};
    return *all[slot];
}
Ref<Text>& QuestProgressSystem::SlotDone(int slot) {
    Ref<Text>* all[kSlots] = {&quest1Done, &quest2Done, &quest3Done};
    return *all[slot];
}
Ref<Text>& QuestProgressSystem::SlotProgress(int slot) {
    Ref<Text>* all[kSlots] = {&quest1Progress, &quest2Progress, &quest3Progress};
    return *all[slot];
}
Ref<Slider>& QuestProgressSystem::SlotBar(int slot) {
    Ref<Slider>* all[kSlots] = {&quest1ProgressBar, &quest2ProgressBar, &quest3ProgressBar};
    return *all[slot];
}
float& QuestProgressSystem::SlotTarget(int slot) {
    float* all[kSlots] = {&a, &b, &c};
    return *all[slot];
}
bool& QuestProgressSystem::SlotFlag(int slot) {
    bool* all[kSlots] = {&quest1, &quest2, &quest3};
    return *all[slot];
}

void QuestProgressSystem::Start() {
    for (int i = 0; i < kSlots; ++i) SlotFlag(i) = Saves::LoadBool(quest_keys::kDone[i]);
    ShowQuestProgress();
}

void QuestProgressSystem::ShowQuestProgress() {
    const std::string who = "QuestProgressSystem on '" + gameObject().name + "': ";
    for (int i = 0; i < kSlots; ++i) {
        // Cleared first, so a slot skipped below keeps no quest from an earlier call.
        slotQuest_[i].reset();
        if (!questSystem || !BetterRNG) {
            Log::Error(who + "no quest board or random-number component; quest slot " + std::to_string(i + 1) +
                       " is not shown");
            continue;
        }
        const std::vector<int>& numbers = BetterRNG->numbers;
        const std::vector<Quest>& table = questSystem->quests;
        // A slot without a drawn number becomes -1, which the range check below logs and skips.
        // The sign is tested there before the cast to an unsigned type.
        const int row = static_cast<std::size_t>(i) < numbers.size() ? numbers[static_cast<std::size_t>(i)] : -1;
        if (row < 0 || static_cast<std::size_t>(row) >= table.size()) {
            Log::Error(who + "quest slot " + std::to_string(i + 1) + " refers to row " + std::to_string(row) +
                       " of a table of " + std::to_string(table.size()) + " rows; the slot is not shown");
            continue;
        }
        slotQuest_[i] = table[static_cast<std::size_t>(row)];
        SetText(SlotName(i), slotQuest_[i]->requirement);
    }

    // A separate pass after the names are written, because CompletedLook strikes through the text
    // it finds there.
    for (int i = 0; i < kSlots; ++i) {
        if (SlotFlag(i)) {
            // Achieved in an earlier run today: the completed look at once, nothing measured or saved.
            CompletedLook(i, true);
            continue;
        }
        if (slotQuest_[i]) MeasureSlot(i, *slotQuest_[i]);
    }

    canCurve = true;
    // Measuring left each bar at its final value, which now becomes the target. A bar measured at
    // 30 of 100 is set back to 0, and Update raises it towards 30 again.
    for (int i = 0; i < kSlots; ++i) {
        Ref<Slider>& bar = SlotBar(i);
        if (!bar) continue;
        SlotTarget(i) = bar->value();
        bar->SetValue(0.f);
    }
}

// Pairs the number to compare with the text to show. An empty result means the slot cannot be
// measured: a missing source is logged, an unknown type is not. "Day" quests are handled in
// MeasureSlot before this is called.
std::optional<QuestProgressSystem::Reading> QuestProgressSystem::Counter(const Quest& q) const {
    const auto whole = [](int v) { return Reading{static_cast<float>(v), std::to_string(v)}; };
    const auto decimal = [](float v) { return Reading{v, FormatGeneral(v)}; };
    const auto missing = [&](const char* source) {
        Log::Error("QuestProgressSystem on '" + gameObject().name + "': no " + source + " to measure the quest \"" +
                   q.requirement + "\"");
        return std::nullopt;
    };
    const std::string& t = q.type;
    if (t == quest_kind::kScore || t == quest_kind::kDistance || t == quest_kind::kCoins ||
        t == quest_kind::kUnderslide || t == quest_kind::kCatch) {
        const ScoreManager* sm = ScoreManager::i.get();
        if (!sm) return missing("score manager");
        if (t == quest_kind::kScore) return decimal(sm->score);
        if (t == quest_kind::kDistance) return decimal(sm->dist);
        if (t == quest_kind::kCoins) return decimal(sm->coins);
        if (t == quest_kind::kUnderslide) return whole(sm->underslides);
        // Of the five kinds admitted above, only "Catch" is left here.
        return whole(sm->birdsCatched);
    }
    if (t == quest_kind::kFrontTricks || t == quest_kind::kBackTricks) {
        if (!tricksManager) return missing("tricks manager");
        return whole(t == quest_kind::kFrontTricks ? tricksManager->frontTricks : tricksManager->backTricks);
    }
    if (t == quest_kind::kRevive) {
        if (!defeatManager) return missing("defeat manager");
        return whole(defeatManager->revives);
    }
    return std::nullopt;
}

void QuestProgressSystem::MeasureSlot(int slot, const Quest& q) {
    Ref<Slider>& bar = SlotBar(slot);
    if (q.type == quest_kind::kDay) {
        // A clock wired in the scene takes precedence over the global instance.
        const DayNightCycleManager* clock = dayNightCycle ? dayNightCycle.get() : DayNightCycleManager::Instance.get();
        if (!clock) {
            Log::Error("QuestProgressSystem on '" + gameObject().name + "': no game clock to measure the quest \"" +
                       q.requirement + "\"");
            return;
        }
        const float hour = clock->TimeOfDay;
        // The boundary hour belongs to the night: at 18.0 code 0 is achieved and code 1 is not,
        // while at 17.9 it is the other way round.
        if (q.ammount == 0.f && hour >= quest_kind::kNightFromHour) {
            Achieve(slot, "Night");
        } else if (q.ammount == 1.f && hour < quest_kind::kNightFromHour) {
            Achieve(slot, "Day");
        } else {
            if (bar) {
                bar->SetMaxValue(q.ammount);
                bar->SetValue(0.f);
            }
            SetText(SlotProgress(slot), "0");
        }
        return;
    }

    const std::optional<Reading> m = Counter(q);
    if (!m) return;
    // Meeting the target exactly is enough: 10 of 10 is achieved. With 7 of 10 the bar gets
    // maximum 10 first and then value 7, so the value is not limited by an older maximum.
    if (q.ammount <= m->value) {
        Achieve(slot, m->text);
    } else {
        if (bar) {
            bar->SetMaxValue(q.ammount);
            bar->SetValue(m->value);
        }
        SetText(SlotProgress(slot), m->text);
    }
}

// Fills the bar to its current maximum and records the slot as done, both in memory and in the
// store. The completed look is left to Update, so the bar can be seen filling first.
void QuestProgressSystem::Achieve(int slot, const std::string& progressText) {
    if (Ref<Slider>& bar = SlotBar(slot)) bar->SetValue(bar->maxValue());
    SetText(SlotProgress(slot), progressText);
    SlotFlag(slot) = true;
    Saves::SaveBool(quest_keys::kDone[slot], true);
}

void QuestProgressSystem::CompletedLook(int slot, bool disableBar) {
    // Remembered so that Update does not apply the look again, which would nest the strike-through
    // tags.
    looked_[slot] = true;
    Ref<Slider>& bar = SlotBar(slot);
    Switch(SlotProgress(slot), false);
    if (disableBar && bar) bar->SetEnabled(false);
    if (Ref<Text>& name = SlotName(slot)) name->text = StruckThrough(name->text);
    Switch(SlotDone(slot), true);
    if (bar) bar->gameObject().SetActive(false);
}

void QuestProgressSystem::Update() {
    if (!canCurve) return;
    const float dt = Time::deltaTime();
    for (int i = 0; i < kSlots; ++i) {
        Ref<Slider>& bar = SlotBar(i);
        if (!bar) continue;
        const float target = SlotTarget(i);
        const float value = bar->value();
        if (value < target) {
            // The step is proportional to the target, so each bar takes about one second: a target
            // of 30 grows by 0.6 in a frame of 0.02 s.
            bar->SetValue(value + dt * target);
        } else if (!looked_[i] && slotQuest_[i] && value >= slotQuest_[i]->ammount) {
            // Reached only when the bar has stopped growing. A slot whose bar stops at 7 of 10
            // keeps its normal look, and one completed at start is held back by looked_.
            CompletedLook(i, false);
        }
    }
}

}  // namespace pl
