#pragma once
// Bounds: an axis-aligned box in world space, given by its centre and its full size.
#include <glm/common.hpp>

#include "platform/core/math.h"

namespace pl {

struct Bounds {
    Vector3 center{0.f};
    Vector3 size{0.f};

    [[nodiscard]] Vector3 extents() const { return size * 0.5f; }
    [[nodiscard]] Vector3 min() const { return center - extents(); }
    [[nodiscard]] Vector3 max() const { return center + extents(); }
    // Points on the faces count as inside.
    [[nodiscard]] bool Contains(const Vector3& p) const {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    [[nodiscard]] static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) {
        return Bounds{(lo + hi) * 0.5f, glm::max(hi - lo, Vector3(0.f))};
    }
};

}  // namespace pl
