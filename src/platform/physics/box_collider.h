#pragma once
// BoxCollider: a box of `size` (full edge lengths, local units) centred at `center` in the object's local space.
#include "platform/physics/collider.h"

namespace pl {

class BoxCollider : public Collider {
public:
    [[nodiscard]] const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    [[nodiscard]] const Vector3& size() const { return size_; }
    // Negative lengths count by their magnitude.
    void SetSize(const Vector3& s);

protected:
    [[nodiscard]] detail::ShapeDesc shapeDesc() const override;

private:
    Vector3 center_{0.f};
    Vector3 size_{1.f};
};

}  // namespace pl
