#pragma once
// SphereCollider: a sphere of `radius` (local units; scaled by the largest axis of the lossy scale) centred at
// `center` in the object's local space.
#include "platform/physics/collider.h"

namespace pl {

class SphereCollider : public Collider {
public:
    [[nodiscard]] const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    [[nodiscard]] detail::ShapeDesc shapeDesc() const override;

private:
    Vector3 center_{0.f};
    float radius_ = 0.5f;
};

}  // namespace pl
