#pragma once
// Collider: the base of the collision shapes. A collider takes part in physics while it is enabled on an active
// object (from OnEnable to OnDisable). On an object with a Rigidbody, or below one in the hierarchy, solid
// primitive colliders form that body's shape (the nearest enabled body up the parent chain); any other collider
// is a static collision object that follows its transform when the transform moves. Triggers report
// OnTriggerEnter and never push anything; a trigger that belongs to a body moves with it.
//
// Shape sizes are in the object's local units; the transform's lossy scale applies to them when the collider
// joins the world and whenever the scale changes. Changing a shape at run time rebuilds the collider, which
// starts its contacts afresh (a new contact enter may follow).
#include <cstdint>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_material.h"

namespace pl {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderRec;
struct WorldImpl;

// A collider's shape as its owner describes it, in local units before scale.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 center{0.f};
    Vector3 size{1.f};                                    // box: full edge lengths
    float radius = 0.5f;                                  // sphere, capsule
    float height = 2.f;                                   // capsule: end to end, caps included
    int direction = 1;                                    // capsule: axis 0 = x, 1 = y, 2 = z
    const std::vector<Vector3>* vertices = nullptr;       // mesh
    const std::vector<std::uint32_t>* indices = nullptr;  // mesh, three per triangle
};
}  // namespace detail

class Collider : public Component {
public:
    Collider() = default;
    ~Collider() override;

    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on);
    [[nodiscard]] const PhysicsMaterial& material() const { return material_; }
    // Negative or non-finite values are logged and the material is kept; bounciness is held within 0..1.
    void SetMaterial(const PhysicsMaterial& m);

    // The body whose shape this collider is part of (or, for a trigger or mesh collider, that it moves with);
    // null for a static collider or one that is not in the world.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    // World-space box around the collider as the physics world sees it; empty (size zero at the object's
    // position) while the collider is not in the world.
    [[nodiscard]] Bounds bounds() const;

    // Colliders take no per-frame pass.
    [[nodiscard]] unsigned passes() const override { return 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this after a shape parameter changed; rebuilds the collider if it is in the world.
    void ShapeChanged();
    [[nodiscard]] virtual detail::ShapeDesc shapeDesc() const = 0;

private:
    friend struct detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    detail::ColliderRec* rec_ = nullptr;
    bool isTrigger_ = false;
    PhysicsMaterial material_;
};

}  // namespace pl
