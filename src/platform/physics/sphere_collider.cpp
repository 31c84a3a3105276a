/*
 * Checks and stores a sphere's centre and radius, reports each accepted change through
 * ShapeChanged(), and describes the sphere in unscaled local units through shapeDesc().
 */
#include "platform/physics/sphere_collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {

void SphereCollider::SetCenter(const Vector3& c) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
        Log::Warning("SphereCollider on '" + gameObject().name + "': center must be finite; kept the old value");
        return;
    }
    // Stored before ShapeChanged(), so that a shapeDesc() call made in response already sees the
    // new centre.
    center_ = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    if (!std::isfinite(r)) {
        Log::Warning("SphereCollider on '" + gameObject().name + "': radius must be finite; kept the old value");
        return;
    }
    radius_ = r;
    ShapeChanged();
}

detail::ShapeDesc SphereCollider::shapeDesc() const {
    detail::ShapeDesc s;
    s.kind = detail::ShapeDesc::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

}  // namespace pl
