#pragma once
// Plane: the points x with dot(normal, x) + distance = 0. The normal is of unit length for planes made here;
// the positive side is the one the normal points to (for the camera's view volume: the inside).
#include "platform/core/math.h"

namespace pl {

struct Plane {
    Vector3 normal{0.f, 1.f, 0.f};
    float distance = 0.f;

    Plane() = default;
    Plane(const Vector3& n, float d) : normal(n), distance(d) {}
    // Plane through `point` with the (normalised) normal.
    Plane(const Vector3& n, const Vector3& point);

    // Signed distance, positive on the normal's side (in units of the normal's length).
    [[nodiscard]] float GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
    [[nodiscard]] bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.f; }
};

}  // namespace pl
