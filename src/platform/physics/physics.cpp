/*
 * Static shortcuts that forward to a PhysicsWorld, either the active scene's or one passed in. Ray
 * casts on the active scene only look a world up, while the gravity calls create one when needed.
 */
#include "platform/physics/physics.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace pl {

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           const RaycastOptions& options) {
    // With no engine there is no active scene to ask, so the ray counts as a miss.
    if (!Engine::Exists()) return std::nullopt;
    PhysicsWorld* world = Engine::Get().activeScene().FindExtension<PhysicsWorld>();
    if (!world) return std::nullopt;  // nothing in the scene has ever collided
    return world->Raycast(origin, direction, maxDistance, options);
}

std::optional<RaycastHit> Physics::Raycast(PhysicsWorld& world, const Vector3& origin, const Vector3& direction,
                                           float maxDistance, const RaycastOptions& options) {
    return world.Raycast(origin, direction, maxDistance, options);
}

Vector3 Physics::gravity() { return Engine::Get().activeScene().Extension<PhysicsWorld>().gravity(); }

// Gravity set before the first collider is enabled is kept by the world created here.
void Physics::SetGravity(const Vector3& g) { Engine::Get().activeScene().Extension<PhysicsWorld>().SetGravity(g); }

}  // namespace pl
