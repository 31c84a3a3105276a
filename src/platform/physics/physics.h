#pragma once
// Physics: scene-independent entry points to the physics of the ACTIVE scene (Engine::Get().activeScene()).
// Colliders of other loaded scenes (the persistent one) are reached through their own PhysicsWorld.
#include <limits>
#include <optional>

#include "platform/core/math.h"
#include "platform/physics/raycast.h"

namespace pl {

class PhysicsWorld;

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // See PhysicsWorld::Raycast. Triggers are hit unless options.hitTriggers is false.
    [[nodiscard]] static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                                           float maxDistance = kInfinity,
                                                           const RaycastOptions& options = {});
    [[nodiscard]] static std::optional<RaycastHit> Raycast(PhysicsWorld& world, const Vector3& origin,
                                                           const Vector3& direction, float maxDistance = kInfinity,
                                                           const RaycastOptions& options = {});

    // Gravity of the active scene's world (created if the scene has none yet).
    [[nodiscard]] static Vector3 gravity();
    static void SetGravity(const Vector3& g);
};

}  // namespace pl
