/*
 * Holds the capsule's settings and hands them over, unscaled, as a shape description. Each setter
 * stores its value first and then calls ShapeChanged, so a rebuild works from the new value; a
 * rejected value triggers no rebuild.
 */
#include "platform/physics/capsule_collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {

void CapsuleCollider::SetCenter(const Vector3& c) {
    // One bad component rejects the whole vector: (1, NaN, 0) leaves all three old coordinates in
    // place.
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
        Log::Warning("CapsuleCollider on '" + gameObject().name + "': center must be finite; kept the old value");
        return;
    }
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    if (!std::isfinite(r)) {
        Log::Warning("CapsuleCollider on '" + gameObject().name + "': radius must be finite; kept the old value");
        return;
    }
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (!std::isfinite(h)) {
        Log::Warning("CapsuleCollider on '" + gameObject().name + "': height must be finite; kept the old value");
        return;
    }
    height_ = h;
    ShapeChanged();
}

detail::ShapeDesc CapsuleCollider::shapeDesc() const {
    detail::ShapeDesc s;
    s.kind = detail::ShapeDesc::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

}  // namespace pl
