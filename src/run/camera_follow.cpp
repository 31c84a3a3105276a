/*
 * Eases the camera towards a goal computed from the target's z alone; Start jumps there at once
 * with a full blend.
 */
#include "run/camera_follow.h"

#include <cmath>

#include "platform/core/time.h"

namespace pl {

void CameraFollow::Start() { Place(1.f); }

void CameraFollow::LateUpdate() {
    // Exponential easing keeps the pace independent of frame rate: sharpness 8 at 1/60 s closes
    // about 12.5% of the gap.
    const float blend = sharpness <= 0.f ? 1.f : 1.f - std::exp(-sharpness * Time::unscaledDeltaTime());
    Place(blend);
}

Vector3 CameraFollow::Goal(const Vector3& at) const {
    const float z = at.z + offset.z;
    return {lineX, surfaceY + gradient * z + offset.y, z};
}

void CameraFollow::Place(float blend) {
    if (!target) return;
    const Vector3 now = glm::mix(transform().position(), Goal(target->position()), blend);
    transform().SetPosition({lineX, now.y, now.z});
    transform().SetRotation(LookRotation(lookOffset - offset));
}

}  // namespace pl
