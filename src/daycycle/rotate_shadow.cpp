/*
 * Turns an object once, at start, by its parent's world heading.
 */
#include "daycycle/rotate_shadow.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {

void RotateShadow::Start() {
    const GameObject* parent = gameObject().parent();
    if (!parent) {
        Log::Warning("RotateShadow on '" + gameObject().name + "' has no parent; its heading is left alone");
        return;
    }
    const Vector3 own = transform().eulerAngles();
    const float heading = parent->transform().eulerAngles().y;
    // An own heading of 30 under a parent at 90 becomes 120. The sum builds on the current
    // heading, so a second run would add the parent's again.
    transform().SetEulerAngles({own.x, own.y + heading, own.z});
}

}  // namespace pl
