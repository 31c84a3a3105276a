#pragma once
// PhysicsMaterial: how a collider's surface slides and bounces. Two touching surfaces combine their values by
// the stronger of their two combine modes (Average < Minimum < Multiply < Maximum). A body made of several
// colliders uses the material of the first one that joined it.
namespace pl {

enum class PhysicsCombine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
    float friction = 0.6f;   // Coulomb friction coefficient, >= 0 (0: ice-like sliding)
    float bounciness = 0.f;  // restitution, 0 (no bounce) .. 1 (no energy lost)
    PhysicsCombine frictionCombine = PhysicsCombine::Average;
    PhysicsCombine bounceCombine = PhysicsCombine::Average;
};

}  // namespace pl
