/*
 * Guards a box's centre and size: a value with a non-finite component is logged and dropped, and
 * an accepted one is stored before ShapeChanged, so a shapeDesc call from there reads the new
 * value.
 */
#include "platform/physics/box_collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {
namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void BoxCollider::SetCenter(const Vector3& c) {
    if (!Finite(c)) {
        Log::Warning("BoxCollider on '" + gameObject().name + "': center must be finite; kept the old value");
        return;
    }
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    if (!Finite(s)) {
        Log::Warning("BoxCollider on '" + gameObject().name + "': size must be finite; kept the old value");
        return;
    }
    size_ = s;
    ShapeChanged();
}

// Passes on raw local values: the transform's scale is not applied, and a negative size keeps its
// sign.
detail::ShapeDesc BoxCollider::shapeDesc() const {
    detail::ShapeDesc s;
    s.kind = detail::ShapeDesc::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

}  // namespace pl
