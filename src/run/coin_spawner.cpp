/*
 * Lays coins along randomly chosen curves and remembers them for later retirement. SpawnCoins
 * checks the settings once for both anchors, SpawnAt picks the curve and rolls for the second row,
 * and Row creates the coins and records them in laid_. RetireCoinsBehind later shrinks that list.
 */
#include "run/coin_spawner.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "run/coin_placement_script.h"

namespace pl {

void CoinSpawner::SpawnCoins() {
    // Written as !(coinNr > 0) so that NaN is refused too; an infinite value would make the step
    // 0.
    if (variations.empty() || !coin || !(coinNr > 0.f) || !std::isfinite(coinNr)) {
        Log::Warning("CoinSpawner on '" + gameObject().name + "': needs curves, a coin template and a positive coinNr");
        return;
    }
    if (platform) SpawnAt(*platform);
    if (mid) SpawnAt(*mid);
}

void CoinSpawner::SpawnAt(const Transform& anchor) {
    const float z0 = anchor.position().z;
    const int k = Random::Range(0, static_cast<int>(variations.size()));
    const Curve& curve = variations[static_cast<std::size_t>(k)];
    Row(curve, z0, 0.f);
    if (Random::Range(0, 2) == 0) Row(curve, z0, distRow);
}

void CoinSpawner::Row(const Curve& curve, float z0, float shift) {
    // t is a 32-bit float on purpose: the row's coin count follows from its rounding.
    float t = 0.f;
    do {
        const float at = t;
        // The shift is added before scaling, so it is in curve units: distRow 5 with multiplier 3
        // puts the second row 15 world units to the side.
        GameObject& c =
            Instantiate(coin, {(shift + curve.Evaluate(at)) * multiplier, kDropHeight, z0 + at * coinDist}, kIdentity);
        laid_.emplace_back(&c);
        const float next = at + 1.f / coinNr;
        if (!(next > at)) break;  // a step too small to advance t would never end the row
        t = next;
    } while (t <= 1.f);
}

void CoinSpawner::RetireCoinsBehind(float z) {
    std::erase_if(laid_, [z](const Ref<GameObject>& ref) {
        GameObject* c = ref.get();
        // Coins already removed or about to be, such as picked-up ones, just leave the list.
        if (!c || c->isMarkedForDestroy()) return true;
        if (!(c->transform().position().z < z)) return false;
        for (Collider* col : c->GetComponentsInChildren<Collider>(true)) col->SetEnabled(false);
        if (CoinPlacementScript* drop = c->GetComponent<CoinPlacementScript>()) drop->SetEnabled(false);
        return true;
    });
}

}  // namespace pl
