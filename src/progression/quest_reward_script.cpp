/*
 * Loads the saved bag once at start, works on the copies in memory, and moves them into the
 * player's balances on collection.
 */
#include "progression/quest_reward_script.h"

#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/singleton.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"

namespace pl {

void QuestRewardScript::Awake() { (void)ClaimSingleton(Instance, *this); }

void QuestRewardScript::Start() {
    crystalsToReward = Saves::LoadFloat("CrystalsToCollect");
    coinsToReward = Saves::LoadFloat("CoinsToCollect");
    // Both amounts must be zero to hide the bag: 0 coins with 5 crystals leaves it as the scene
    // has it.
    if (coinsToReward == 0.f && crystalsToReward == 0.f) {
        if (bag) bag->SetActive(false);
        if (icon) icon->SetActive(false);
    }
}

void QuestRewardScript::CollectRewards() {
    Saves::SaveFloat("Coins", Saves::LoadFloat("Coins") + coinsToReward);
    Saves::SaveFloat("Crystals", Saves::LoadFloat("Crystals") + crystalsToReward);
    Saves::SaveFloat("CoinsToCollect", 0.f);
    Saves::SaveFloat("CrystalsToCollect", 0.f);
    if (coins) coins->text = FormatGeneral(coinsToReward);
    if (crystals) crystals->text = FormatGeneral(crystalsToReward);
    if (canvas) canvas->SetActive(true);
    if (bag) bag->SetActive(false);
    if (icon) icon->SetActive(false);
    // Cleared last because the popup texts above still need the amounts; a second call would then
    // add 0 to both balances.
    coinsToReward = 0.f;
    crystalsToReward = 0.f;
}

}  // namespace pl
