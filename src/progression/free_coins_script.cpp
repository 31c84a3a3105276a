#include "progression/free_coins_script.h"

#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/store/save_store.h"

namespace pl {

void FreeCoinsScript::Start() {
    if (coinsText) coinsText->text = "+" + FormatGeneral(coinsToGive);
}

void FreeCoinsScript::OnRewardedCoins() {
    // The offer is gone once granted, also for a second call in the frame of the grant.
    if (gameObject().isMarkedForDestroy()) return;
    Saves::SaveFloat("Coins", Saves::LoadFloat("Coins") + coinsToGive);
    if (coinsCounter) coinsCounter->text = FormatGeneral(Saves::LoadFloat("Coins"));
    Destroy(gameObject());
}

}  // namespace pl
