#pragma once
// Ray: a start point and a unit direction (world units). Made by the camera from a screen point and taken by
// the physics layer's ray casts.
#include <cmath>

#include "platform/core/math.h"

namespace pl {

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};

    Ray() = default;
    // The direction is normalised; a zero direction becomes +z.
    Ray(const Vector3& o, const Vector3& d) : origin(o) {
        const float len2 = glm::dot(d, d);
        direction = len2 > 0.f ? d / std::sqrt(len2) : Vector3{0.f, 0.f, 1.f};
    }

    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace pl
