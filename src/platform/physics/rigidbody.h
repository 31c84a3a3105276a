#pragma once
// Rigidbody: makes its object a physics body. Dynamic bodies are moved by the physics world (gravity, forces,
// contacts) and write their pose back into the transform after each step; kinematic bodies never sleep and
// follow their transform (the world derives their velocity from the motion, so they push dynamic bodies).
// The body's shape is made of the solid primitive colliders on its object and on descendants without a nearer
// body; its origin (and centre of mass) is the object's origin.
//
// Every setting may be changed at any time: before the body exists (e.g. while a scene is being built) the
// values are kept and apply when the component is enabled on an active object. Moving the transform of a
// dynamic body teleports the body there before the next step. Disabling the component or deactivating the
// object removes the body (its colliders become static ones) and resets its velocities.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/collision.h"

namespace pl {

class PhysicsWorld;

namespace detail {
struct BodyRec;
struct WorldImpl;
}  // namespace detail

enum class ForceMode {
    Force,          // newtons-like: mass × units/s², applied over the next physics step, then cleared
    Acceleration,   // units/s², applied over the next physics step whatever the mass, then cleared
    Impulse,        // mass × units/s, changes the velocity at once
    VelocityChange  // units/s, changes the velocity at once whatever the mass
};

// Frozen axes, in world axes. Rotations are frozen with a zero angular factor, positions with a zero linear
// factor (velocity along the axis is dropped, forces along it do nothing).
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
[[nodiscard]] constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
[[nodiscard]] constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flags)) != 0;
}

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // --- settings --------------------------------------------------------------------------------------------
    [[nodiscard]] float mass() const { return mass_; }
    // Must be positive and finite; other values are logged and ignored.
    void SetMass(float m);
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    [[nodiscard]] bool isKinematic() const { return isKinematic_; }
    // Switching rebuilds the body in the world: its contacts start afresh.
    void SetKinematic(bool on);
    [[nodiscard]] RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    // Per-second damping: each step of dt seconds multiplies the velocity by 1 / (1 + drag × dt).
    // Negative values are held at 0. Defaults: drag 0, angular drag 0.05.
    [[nodiscard]] float drag() const { return drag_; }
    void SetDrag(float d);
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    // Swept collision for fast dynamic bodies (stops them tunnelling through thin colliders). Default off.
    [[nodiscard]] bool continuousCollision() const { return continuous_; }
    void SetContinuousCollision(bool on);

    // --- state -----------------------------------------------------------------------------------------------
    // World units per second. Setting wakes the body; frozen axes are dropped.
    [[nodiscard]] Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // Radians per second about world axes.
    [[nodiscard]] Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // Ignored by kinematic bodies. Wakes the body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    // The body's pose in the world (the transform's while there is no body).
    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;
    // Teleport the body and its transform (no sweep, velocities kept); wakes the body.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);

    void WakeUp();

    [[nodiscard]] unsigned passes() const override { return 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    detail::BodyRec* rec_ = nullptr;

    float mass_ = 1.f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool continuous_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    // Kept while there is no body; handed to the body when it is created.
    Vector3 velocity_{0.f};
    Vector3 angularVelocity_{0.f};
    Vector3 pendingForce_{0.f};
};

}  // namespace pl
