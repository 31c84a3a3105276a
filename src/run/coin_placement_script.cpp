/*
 * Retries a downward ray each frame until it meets a surface that decides the coin's fate, so a
 * coin laid before its ground exists simply waits.
 */
#include "run/coin_placement_script.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "run/tags.h"

namespace pl {

void CoinPlacementScript::Update() {
    const Transform& t = transform();
    const auto hit = Physics::Raycast(t.position(), -t.up(), Physics::kInfinity, RaycastOptions{.hitTriggers = false});
    if (!hit || !hit->gameObject) return;
    const GameObject& below = *hit->gameObject;
    if (below.CompareTag(tags::kObstacle) || below.CompareTag(tags::kRamp)) {
        Destroy(gameObject());
    } else if (below.CompareTag(tags::kGround)) {
        transform().SetPosition({hit->point.x, hit->point.y + groundOffset, hit->point.z});
        // Removes only this component, which ends the ray casts; the coin itself stays.
        Destroy(*this);
    }
}

}  // namespace pl
