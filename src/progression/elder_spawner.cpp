/*
 * Places one elder on the ground at a fixed depth. Start decides from saved progress whether to
 * arm, and Update casts a ray each frame until it finds ground, then removes the spawner.
 */
#include "progression/elder_spawner.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/store/save_store.h"

namespace pl {

void ElderSpawner::Start() {
    if (Saves::LoadInt("CabinOneProgress") != kCabinComplete) {
        Destroy(gameObject());
        return;
    }
    if (Saves::LoadBool("ElderFound")) return;
    run = true;
    const Vector3 p = transform().position();
    transform().SetPosition({p.x, p.y, pos});
}

void ElderSpawner::Update() {
    if (!run) return;
    const Vector3 origin = transform().position();
    const auto hit = Physics::Raycast(origin, -transform().up());
    if (!hit || !hit->gameObject || !hit->gameObject->CompareTag("Ground")) return;
    if (!elder) {
        Log::Error("ElderSpawner: no elder template to place");
        run = false;
        return;
    }
    Instantiate(elder, {hit->point.x, hit->point.y, pos}, kIdentity);
    // Disarmed as well as destroyed, so another Update before the removal could not place a second
    // elder.
    run = false;
    Destroy(gameObject());
}

}  // namespace pl
