#pragma once
// Quest: one row of the daily quest table, a plain record. The quest board draws the day's three quests from
// such a table and the results screen's progress panel measures them against the run that just ended.
//
// Kinds (`type`, compared exactly, letter case included): "Score", "Distance", "Coins" (the run's score,
// distance in metres and coins picked up), "FrontTricks", "BackTricks" (flips), "Underslide", "Catch" (birds
// scared off), "Revive" (revives used) and "Day". A counted kind is achieved when `ammount` <= the measure.
// For "Day", `ammount` is a code: 0 asks for a run at night (clock at 18 h or later), 1 for a run by day
// (before 18 h); any other code is never achieved. Any other `type` is never measured.
//
// Reward types (`rewardType`, compared exactly): "Coins" goes to the bag's coins, "Crystal" (singular) to its
// crystals; any other text credits nothing.
#include <string>
#include <string_view>

namespace pl {

struct Quest {
    // Description shown on the board and on the progress panel.
    std::string requirement;
    // Target of the quest's measure (a code for "Day", see above).
    float ammount = 0.f;
    std::string rewardType;
    float reward = 0.f;
    std::string type;
};

namespace quest_kind {
inline constexpr std::string_view kScore = "Score";
inline constexpr std::string_view kDistance = "Distance";
inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kDay = "Day";
inline constexpr std::string_view kFrontTricks = "FrontTricks";
inline constexpr std::string_view kBackTricks = "BackTricks";
inline constexpr std::string_view kUnderslide = "Underslide";
inline constexpr std::string_view kCatch = "Catch";
inline constexpr std::string_view kRevive = "Revive";
// The nine kinds in the order the progress panel compares them.
inline constexpr std::string_view kAll[] = {kScore,      kDistance,   kCoins, kDay,   kFrontTricks,
                                            kBackTricks, kUnderslide, kCatch, kRevive};
// Hours from which the clock counts as night.
inline constexpr float kNightFromHour = 18.f;
}  // namespace quest_kind

namespace quest_reward {
inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kCrystal = "Crystal";
}  // namespace quest_reward

// Saved keys of quest slots 1..3 (index 0..2): the slot's row in the table, its done flag and its claimed flag.
namespace quest_keys {
inline constexpr std::string_view kIndex[3] = {"Quest#1", "Quest#2", "Quest#3"};
inline constexpr std::string_view kDone[3] = {"IsQuest#1Done", "IsQuest#2Done", "IsQuest#3Done"};
inline constexpr std::string_view kClaimed[3] = {"Quest#1Claimed", "Quest#2Claimed", "Quest#3Claimed"};
}  // namespace quest_keys

// The struck-through form of a rich text: "<s>" + text + "</s>". Applying it again nests the tags.
[[nodiscard]] inline std::string StruckThrough(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 7);
    out.append("<s>").append(text).append("</s>");
    return out;
}

}  // namespace pl
