/*
 * Turns saved flags and row numbers into the board's texts, and done quests into credit in the
 * reward bag. Start has to run before CheckDayQuests, because that check compares the two day
 * numbers Start reads. The check then either draws, through GenerateQuests and its delayed
 * WaitForQuests, or hands done slots to Claim. SlotQuest is the shared way from a slot to its
 * table row, and it reads the generator's list afresh each time, so a new draw reaches later
 * lookups without further steps.
 */
#include "progression/quests_system.h"

#include <string>

#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"
#include "progression/quest_reward_script.h"
#include "run/better_rng.h"

namespace pl {
namespace {

constexpr int kSlots = 3;
// Draws pick rows [0, kDrawnRows).
constexpr int kDrawnRows = 10;
constexpr double kShowDelaySeconds = 0.5;

void StrikeThrough(const Ref<Text>& text) {
    if (text) text->text = StruckThrough(text->text);
}

}  // namespace

// Returns the member itself by reference, so callers can assign through it; slot must be 0 to 2,
// as nothing checks it. The four lookups below follow the same pattern.
Ref<Text>& QuestsSystem::SlotText(int slot) {
    Ref<Text>* all[kSlots] = {&quest1Text, &quest2Text, &quest3Text};
    return *all[slot];
}
Ref<Text>& QuestsSystem::SlotReward(int slot) {
    Ref<Text>* all[kSlots] = {&quest1Reward, &quest2Reward, &quest3Reward};
    return *all[slot];
}
Ref<Image>& QuestsSystem::SlotRewardImg(int slot) {
    Ref<Image>* all[kSlots] = {&quest1RewardImg, &quest2RewardImg, &quest3RewardImg};
    return *all[slot];
}
bool& QuestsSystem::SlotDone(int slot) {
    bool* all[kSlots] = {&quest1, &quest2, &quest3};
    return *all[slot];
}
bool& QuestsSystem::SlotClaimed(int slot) {
    bool* all[kSlots] = {&quest1Claimed, &quest2Claimed, &quest3Claimed};
    return *all[slot];
}

const Quest* QuestsSystem::SlotQuest(int slot) const {
    if (!BetterRNG) {
        Log::Error("QuestsSystem on '" + gameObject().name + "': no random-number component; quest slot " +
                   std::to_string(slot + 1) + " is left alone");
        return nullptr;
    }
    const std::vector<int>& numbers = BetterRNG->numbers;
    // A list too short for the slot gives -1, which the range test below turns into the logged
    // null: with two entries, slot 2 becomes row -1.
    const int row = static_cast<std::size_t>(slot) < numbers.size() ? numbers[static_cast<std::size_t>(slot)] : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= quests.size()) {
        Log::Error("QuestsSystem on '" + gameObject().name + "': quest slot " + std::to_string(slot + 1) +
                   " refers to row " + std::to_string(row) + " of a table of " + std::to_string(quests.size()) +
                   " rows; the slot is left alone");
        return nullptr;
    }
    return &quests[static_cast<std::size_t>(row)];
}

void QuestsSystem::Start() {
    for (int i = 0; i < kSlots; ++i) SlotDone(i) = Saves::LoadBool(quest_keys::kDone[i]);
    for (int i = 0; i < kSlots; ++i)
        if (SlotDone(i)) StrikeThrough(SlotText(i));

    if (Saves::HasKey("LastDayQuest")) {
        lastDay = Saves::LoadInt("LastDayQuest");
    } else {
        // -1 can't equal the default current day 0, so a fresh save takes the drawing branch at
        // its first check.
        lastDay = -1;
        Saves::SaveInt("LastDayQuest", -1);
    }
    if (Saves::HasKey("CurrentDay")) {
        currDay = Saves::LoadInt("CurrentDay");
    } else {
        currDay = 0;
        Saves::SaveInt("CurrentDay", 0);
    }

    // No draw has happened yet: the texts stay as the scene has them.
    if (!Saves::HasKey(quest_keys::kIndex[0])) return;

    if (BetterRNG) {
        std::vector<int>& numbers = BetterRNG->numbers;
        // Only grows the list, so the loop below can index three entries and longer lists keep
        // their extra ones.
        if (numbers.size() < static_cast<std::size_t>(kSlots)) numbers.resize(kSlots, 0);
        for (int i = 0; i < kSlots; ++i) numbers[static_cast<std::size_t>(i)] = Saves::LoadInt(quest_keys::kIndex[i]);
    } else {
        Log::Error("QuestsSystem on '" + gameObject().name +
                   "': no random-number component to load the day's quests into");
    }

    if (!isCabin) return;

    for (int i = 0; i < kSlots; ++i) {
        const Quest* q = SlotQuest(i);
        if (!q) continue;
        SetText(SlotText(i), q->requirement);
        SetText(SlotReward(i), "x" + FormatGeneral(q->reward));
        if (Ref<Image>& img = SlotRewardImg(i)) img->sprite = q->rewardType == quest_reward::kCoins ? coin : crystal;
    }
}

void QuestsSystem::CheckDayQuests() {
    if (lastDay != currDay) {
        for (int i = 0; i < kSlots; ++i) Saves::SaveBool(quest_keys::kClaimed[i], false);
        for (int i = 0; i < kSlots; ++i) Saves::SaveBool(quest_keys::kDone[i], false);
        // With the days now equal, a second check in this scene takes the other branch instead of
        // drawing again.
        lastDay = currDay;
        if (diagBox1) diagBox1->SetActive(true);
        GenerateQuests();
        Saves::SaveInt("LastDayQuest", lastDay);
        Saves::SaveInt("CurrentDay", currDay);
        return;
    }

    // Read again from the saves, since quests may have been marked done or claimed since Start.
    for (int i = 0; i < kSlots; ++i) SlotClaimed(i) = Saves::LoadBool(quest_keys::kClaimed[i]);
    for (int i = 0; i < kSlots; ++i) SlotDone(i) = Saves::LoadBool(quest_keys::kDone[i]);
    for (int i = 0; i < kSlots; ++i)
        if (SlotDone(i) && !SlotClaimed(i)) Claim(i);
    // The flags still hold what was read above: a slot claimed just now is struck through by the next call.
    for (int i = 0; i < kSlots; ++i)
        if (SlotClaimed(i)) StrikeThrough(SlotText(i));
}

// Finds the bag and the row before changing anything, so a failure leaves the slot unclaimed and a
// later check tries it again.
void QuestsSystem::Claim(int slot) {
    QuestRewardScript* bag = QuestRewardScript::Instance.get();
    if (!bag) {
        Log::Error("QuestsSystem on '" + gameObject().name + "': no reward bag in the scene; quest slot " +
                   std::to_string(slot + 1) + " stays unclaimed");
        return;
    }
    const Quest* q = SlotQuest(slot);
    if (!q) return;
    if (q->rewardType == quest_reward::kCrystal)
        bag->crystalsToReward += q->reward;
    else if (q->rewardType == quest_reward::kCoins)
        bag->coinsToReward += q->reward;
    Saves::SaveBool(quest_keys::kClaimed[slot], true);
    if (diagBox2 && !diagBox2->activeSelf()) diagBox2->SetActive(true);
    // Saves running totals, not this quest's share: claims of 50 and then 30 coins into an empty
    // bag save 50 and then 80.
    Saves::SaveFloat("CoinsToCollect", bag->coinsToReward);
    Saves::SaveFloat("CrystalsToCollect", bag->crystalsToReward);
    if (bag->bag) bag->bag->SetActive(true);
}

void QuestsSystem::GenerateQuests() {
    if (!BetterRNG) {
        Log::Error("QuestsSystem on '" + gameObject().name + "': no random-number component; no quests drawn");
        return;
    }
    // A short table is only reported and the draw goes on: with 8 rows, a drawn row 9 is later
    // refused by SlotQuest.
    if (quests.size() < static_cast<std::size_t>(kDrawnRows))
        Log::Error("QuestsSystem on '" + gameObject().name + "': the quest table has " + std::to_string(quests.size()) +
                   " rows; draws need " + std::to_string(kDrawnRows));
    BetterRNG->GenerateUniqueNumbers(kSlots, 0, kDrawnRows);
    StartRoutine(WaitForQuests());
}

Routine QuestsSystem::WaitForQuests() {
    co_await Wait(kShowDelaySeconds);
    for (int i = 0; i < kSlots; ++i) {
        const Quest* q = SlotQuest(i);
        if (!q) continue;
        SetText(SlotText(i), q->requirement);
        SetText(SlotReward(i), FormatGeneral(q->reward));
    }
    if (!BetterRNG) co_return;
    const std::vector<int>& numbers = BetterRNG->numbers;
    // Start loads these keys next time, so the same quests return; a list shorter than three
    // leaves the remaining keys untouched.
    for (int i = 0; i < kSlots && static_cast<std::size_t>(i) < numbers.size(); ++i)
        Saves::SaveInt(quest_keys::kIndex[i], numbers[static_cast<std::size_t>(i)]);
}

// Writes only to the saves; the next same-day check reads the flags back, skips these slots when
// claiming and strikes their texts through.
void QuestsSystem::OnClaimed() {
    for (int i = 0; i < kSlots; ++i) Saves::SaveBool(quest_keys::kClaimed[i], true);
}

}  // namespace pl
