/*
 * Handles the pickup in a single trigger callback; the hidden coin lingers for a moment before it
 * is removed.
 */
#include "run/coin_value.h"

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "run/audio_manager.h"
#include "run/defeat_manager.h"
#include "run/score_manager.h"
#include "run/tags.h"

namespace pl {

void CoinValue::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    // Tested before anything changes, so a dead rider leaves no trace on the coin. A tagged object
    // without a DefeatManager counts as alive.
    if (const DefeatManager* def = other.gameObject().GetComponent<DefeatManager>(); def && def->isDead) return;
    if (rend) rend->SetEnabled(false);
    if (part) part->SetActive(true);
    if (AudioManager::Instance) AudioManager::Instance->PlaySFX("coinPickup");
    if (ScoreManager::i) ScoreManager::i->GiveCoins();
    Destroy(gameObject(), kRemoveDelay);
}

}  // namespace pl
