/*
 * Eases the camera towards its place behind the target and then aims it, with Start using a full
 * blend so that the first view is already in position.
 */
#include "run/camera_follow.h"

#include <cmath>

#include "platform/core/time.h"

namespace pl {

void CameraFollow::Start() { Place(1.f); }

void CameraFollow::LateUpdate() {
    // Exponential decay makes the easing independent of frame rate: at sharpness 8, one frame of
    // 0.1 s closes about 55% of the gap to a still target, as do two of 0.05 s.
    const float blend = sharpness <= 0.f ? 1.f : 1.f - std::exp(-sharpness * Time::unscaledDeltaTime());
    Place(blend);
}

void CameraFollow::Place(float blend) {
    if (!target) return;
    const Vector3 goal = target->position() + offset;
    const Vector3 now = glm::mix(transform().position(), goal, blend);
    transform().SetPosition(now);
    transform().SetRotation(LookRotation(target->position() + lookOffset - now));
}

} // namespace pl
