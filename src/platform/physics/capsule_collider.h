#pragma once
// CapsuleCollider: a capsule along a local axis (`direction` 0 = x, 1 = y, 2 = z), `height` long from end to
// end (caps included; a height under 2 × radius gives a sphere), centred at `center`. The radius scales by the
// larger of the two other axes of the lossy scale, the height by the capsule's own axis.
#include "platform/physics/collider.h"

namespace pl {

class CapsuleCollider : public Collider {
public:
    [[nodiscard]] const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r);
    [[nodiscard]] float height() const { return height_; }
    void SetHeight(float h);

protected:
    [[nodiscard]] detail::ShapeDesc shapeDesc() const override;

private:
    Vector3 center_{0.f};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;  // the axis the capsule stands along: y
};

}  // namespace pl
