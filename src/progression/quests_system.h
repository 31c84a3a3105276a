#pragma once
// QuestsSystem: the quest board. It draws the day's three quests from `quests` when the game day has changed
// since the last draw, keeps them in the saves, shows them, and claims done quests into the scene's reward bag
// (QuestRewardScript::Instance).
//
// Two kinds of board: the cabin's (`isCabin` true) shows requirements, rewards and reward icons; the run
// scene's (`isCabin` false) only loads the day's three row indices into `BetterRNG.numbers` at its start, for
// the results screen's progress panel, and strikes through the texts of slots already done.
//
// Slot N (1..3) uses entry N-1 of `BetterRNG.numbers` (its row in `quests`), questNText, questNReward,
// questNRewardImg, the flags questN / questNClaimed and the saved "Quest#N", "IsQuest#NDone" and
// "Quest#NClaimed". Draws pick rows 0..9, so the table needs at least 10 rows; a slot whose row is not in the
// table is logged and left alone.
//
// Saves read: "IsQuest#NDone", "Quest#NClaimed", "Quest#N", "LastDayQuest" (-1 written when missing) and
// "CurrentDay" (0 written when missing; read once, at the board's start).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "progression/quest.h"

namespace pl {

class BetterRNG;
class Image;
class Text;

class QuestsSystem : public Component {
public:
    // The board's own generator; entries 0..2 of its `numbers` hold the rows of slots 1..3.
    Ref<::pl::BetterRNG> BetterRNG;
    std::vector<Quest> quests;
    Ref<Text> quest1Text;
    Ref<Text> quest2Text;
    Ref<Text> quest3Text;
    Ref<Text> quest1Reward;
    Ref<Text> quest2Reward;
    Ref<Text> quest3Reward;
    Ref<Image> quest1RewardImg;
    Ref<Image> quest2RewardImg;
    Ref<Image> quest3RewardImg;
    // Sprite names of the two reward icons.
    std::string coin;
    std::string crystal;
    // Game day of the last draw ("LastDayQuest") and the current game day ("CurrentDay"), read at start.
    int lastDay = 0;
    int currDay = 0;
    bool isCabin = true;
    // Activated when a new day's quests are drawn, and when a quest is claimed.
    Ref<GameObject> diagBox1;
    Ref<GameObject> diagBox2;
    // Claimed flags as read at the start of the last same-day check.
    bool quest1Claimed = false;
    bool quest2Claimed = false;
    bool quest3Claimed = false;
    // Done flags as last read.
    bool quest1 = false;
    bool quest2 = false;
    bool quest3 = false;

    // The board's start: reads the quest state, loads the day's rows into `BetterRNG.numbers` and, on the
    // cabin's board, shows the day's quests ("x" + reward, icon by reward type).
    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // A new game day since the last draw: resets the six flags of the slots, shows diagBox1 and draws (nothing
    // is claimed). The same day: claims every done, unclaimed slot into the bag, then strikes through the
    // texts of the slots that were claimed before this call (again at every call, so the tags nest).
    void CheckDayQuests();
    // Draws three distinct rows 0..9 into `BetterRNG.numbers` now; 0.5 s of game time later writes the slots'
    // requirements and bare reward amounts (icons unchanged) and saves "Quest#1".."Quest#3".
    void GenerateQuests();
    // Marks the three slots claimed without crediting anything.
    void OnClaimed();

private:
    Routine WaitForQuests();
    // The row of `quests` that slot `slot` (0..2) refers to through `BetterRNG.numbers`; null (logged) when the
    // generator is missing or the row is not in the table.
    [[nodiscard]] const Quest* SlotQuest(int slot) const;
    [[nodiscard]] Ref<Text>& SlotText(int slot);
    [[nodiscard]] Ref<Text>& SlotReward(int slot);
    [[nodiscard]] Ref<Image>& SlotRewardImg(int slot);
    [[nodiscard]] bool& SlotDone(int slot);
    [[nodiscard]] bool& SlotClaimed(int slot);
    void Claim(int slot);
};

}  // namespace pl
