/*
 * Box arithmetic on centre and size: growing goes through the min and max corners and back, while
 * transforming works on centre and extents directly.
 */
#include "platform/render/bounds.h"

#include <cmath>

namespace pl {

Bounds BoundsFromCorners(const Vector3& a, const Vector3& b) {
    return Bounds::FromMinMax(glm::min(a, b), glm::max(a, b));
}

void Encapsulate(Bounds& box, const Vector3& point) {
    box = Bounds::FromMinMax(glm::min(box.min(), point), glm::max(box.max(), point));
}

void Encapsulate(Bounds& box, const Bounds& other) {
    box = Bounds::FromMinMax(glm::min(box.min(), other.min()), glm::max(box.max(), other.max()));
}

// The centre stays put. A negative amount shrinks the box: size 1 with -3 gives 0, not -2.
void Expand(Bounds& box, float amount) { box.size = glm::max(box.size + Vector3(amount), Vector3(0.f)); }

bool Intersects(const Bounds& a, const Bounds& b) {
    const Vector3 a0 = a.min(), a1 = a.max(), b0 = b.min(), b1 = b.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Bounds TransformBounds(const Bounds& box, const Matrix4& m) {
    // Centre through the full transform; extents through the absolute linear part (Arvo's method).
    const Vector3 c = Vector3(m * Vector4(box.center, 1.f));
    const Vector3 ext = box.extents();
    Vector3 e{0.f};
    // Absolute values stop terms from cancelling or going negative: extents (2, 1, 1) turned 90
    // degrees about z become (1, 2, 1).
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::abs(m[col][row]) * ext[col];
    return Bounds{c, e * 2.f};
}

}  // namespace pl
