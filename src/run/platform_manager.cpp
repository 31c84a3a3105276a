#include "run/platform_manager.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/event_log.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "run/score_manager.h"
#include "run/tags.h"
#include "run/ticker.h"

namespace pl {

void PlatformManager::OnEnable() {
    tick_ = Ticker::OnTickAction.Subscribe([this] { CheckPlayerPos(); });
}

void PlatformManager::OnDisable() { tick_.Reset(); }

void PlatformManager::Start() {
    if (cs2) cs2->SpawnCoins();
}

void PlatformManager::CheckPlayerPos() {
    if (!player) return;
    const float z = player->position().z;
    if (movePoint1 && movePoint2 && z > movePoint1->position().z + offset) {
        MoveSlot(platform1, platform3, *movePoint2, true);
    } else if (movePoint1 && movePoint2 && z > movePoint2->position().z + offset) {
        MoveSlot(platform2, platform4, *movePoint1, false);
    }
}

void PlatformManager::MoveSlot(const TransformRef& base, const TransformRef& alternative, const Transform& to,
                               bool slot1) {
    // Coins more than `offset` behind the rider are out of reach for good: out of physics with them.
    const float behind = player->position().z - offset;
    for (const Ref<CoinSpawner>* cs : {&cs1, &cs2, &cs3, &cs4})
        if (*cs) (*cs)->RetireCoinsBehind(behind);

    const Vector3 at = to.position();
    GameObject* normal = nullptr;
    if (base) {
        base->SetPosition(at);
        normal = base->gameObject().GetChild(0);
        if (normal) normal->SetActive(true);
    }
    const bool alt = Random::Range(0, 2) == 1;
    if (alt) {
        if (alternative) alternative->SetPosition(at);
        if (normal) normal->SetActive(false);
        if (slot1)
            SpawnObjects3();
        else
            SpawnObjects4();
        if (const Ref<CoinSpawner>& cs = slot1 ? cs3 : cs4) cs->SpawnCoins();
    } else {
        if (slot1)
            SpawnObjects1();
        else
            SpawnObjects2();
        if (const Ref<CoinSpawner>& cs = slot1 ? cs1 : cs2) cs->SpawnCoins();
    }
    EventLog::Emit("slot",
                   {{"slot", slot1 ? 1 : 2}, {"layout", alt ? (slot1 ? 3 : 4) : (slot1 ? 1 : 2)}, {"placed", placed}});
}

void PlatformManager::SpawnObjects1() { Layout(spawnPoints1); }
void PlatformManager::SpawnObjects2() { Layout(spawnPoints2); }
void PlatformManager::SpawnObjects3() { Layout(spawnPoints3); }
void PlatformManager::SpawnObjects4() { Layout(spawnPoints4); }

void PlatformManager::Layout(const std::vector<TransformRef>& spawnPoints) {
    const int count = static_cast<int>(spawnPoints.size());
    placed = 0;

    // 1. Size: one more object per 12 m until the bound count - 12 is passed, then back to (count - 4) / 2.
    const float dist = ScoreManager::i ? ScoreManager::i->dist : 0.f;
    float a = dist / 12.f + 7.f;
    if (!(a <= static_cast<float>(count - 12))) a = static_cast<float>(count - 4) * 0.5f;
    objectLimit = a;

    // 2. Draw n distinct spawn indices from [0, count - 1): the list's last point is never drawn.
    const auto n = static_cast<std::int16_t>(RoundHalfEven(a));
    if (BetterRNG)
        BetterRNG->GenerateUniqueNumbers(n, 0, count - 1);
    else
        Log::Error("PlatformManager: no BetterRNG; the layout places nothing");

    // 3. Pools alternate at every layout, so a layout never moves what the previous one placed.
    currPool = currPool == 1 ? 2 : 1;
    const std::vector<Ref<GameObject>>& pool = currPool == 1 ? pool1 : pool2;

    // 4./5. floor(a) + 1 objects; when n = floor(a) the last one reads the cleared entry n: spawn point 0.
    if (!(a >= 0.f) || !BetterRNG) return;
    const int last = static_cast<int>(std::floor(a));
    for (int index = 0; index <= last; ++index) {
        if (index >= static_cast<int>(pool.size())) {
            Log::Warning("PlatformManager: pool " + std::to_string(currPool) + " holds " + std::to_string(pool.size()) +
                         " entries; the layout asks for " + std::to_string(last + 1));
            break;
        }
        // An entry that a revive removed reads empty and is skipped: the layout places one object fewer and
        // its spawn point stays free. Nothing replaces it, so a pool only shrinks.
        GameObject* entry = pool[static_cast<std::size_t>(index)].get();
        if (!entry || entry->isMarkedForDestroy()) continue;
        const int pick = static_cast<std::size_t>(index) < BetterRNG->numbers.size()
                             ? BetterRNG->numbers[static_cast<std::size_t>(index)]
                             : 0;
        if (pick < 0 || pick >= count || !spawnPoints[static_cast<std::size_t>(pick)]) continue;
        const Vector3 p = spawnPoints[static_cast<std::size_t>(pick)]->position();
        if (entry->CompareTag(tags::kRamp)) {
            entry->transform().SetPosition({p.x, p.y + objOffset, p.z});
        } else {
            const float yaw = Random::Range(-50.f, 50.f);
            entry->transform().SetPositionAndRotation({p.x, p.y - 1.f, p.z}, AngleAxis(yaw, Vec3::up));
            if (shadow) Instantiate(shadow, {p.x, p.y + shadowOffset, p.z}, AngleAxis(kShadowPitch, Vec3::right));
        }
        ++placed;
    }
}

}  // namespace pl
