#pragma once
// Bounds: the engine's axis-aligned box (centre and full size; extents() is half the size), shared with the
// physics layer, which defines the type. This header adds the operations the renderer and the culling use.
// A box with zero size is a point; no operation here makes a negative size.
#include "platform/core/bounds.h"
#include "platform/core/math.h"

namespace pl {

// The box from two opposite corners given in any order.
[[nodiscard]] Bounds BoundsFromCorners(const Vector3& a, const Vector3& b);
// Grows the box to hold the point / the other box.
void Encapsulate(Bounds& box, const Vector3& point);
void Encapsulate(Bounds& box, const Bounds& other);
// Grows each edge by `amount` (half of it on each side); never below zero size.
void Expand(Bounds& box, float amount);
// Touching boxes intersect.
[[nodiscard]] bool Intersects(const Bounds& a, const Bounds& b);
[[nodiscard]] inline Vector3 ClosestPoint(const Bounds& box, const Vector3& p) {
    return glm::clamp(p, box.min(), box.max());
}
// The box around `box` after the affine transform `m` (as if its eight corners were transformed).
[[nodiscard]] Bounds TransformBounds(const Bounds& box, const Matrix4& m);

}  // namespace pl
