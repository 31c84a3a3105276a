#pragma once
// The pose comparison that the visibility culling uses for the camera and for its tracked objects alike.
// Positions match when they are less than 0.00001 apart (squared distance below 1e-10); rotations match when
// the dot product of their four components exceeds 0.999999, so a rotation and its negation (the same
// orientation) do not match, nor does the all-zero "never seen" rotation match any real one.
#include "platform/core/math.h"

namespace pl::pose {

[[nodiscard]] inline bool SamePosition(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

[[nodiscard]] inline bool SameRotation(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b) > 0.999999f; }

}  // namespace pl::pose
