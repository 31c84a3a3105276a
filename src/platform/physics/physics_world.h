#pragma once
// PhysicsWorld: the physics of one scene (a SceneExtension: `scene.Extension<PhysicsWorld>()`), created when the
// first collider or body of the scene is enabled. Each FixedStep(dt), in this order:
//   1. moved transforms reach the world: static colliders and kinematic bodies move to their transforms,
//      dynamic bodies whose transform was moved by game code are teleported there;
//   2. one simulation step of dt seconds (no sub-steps), applying the forces added since the last step;
//   3. dynamic bodies write their pose into their transforms (parents before children);
//   4. contact and trigger enters are collected, then dispatched: OnCollisionEnter / OnTriggerEnter reach every
//      component of both objects (and of a body's object when the collider sits on a child), enabled or not.
// A pair of colliders "enters" in the step where a contact point of theirs first comes within a hair of
// touching (separation <= 0.001 units); it stays in contact while the pair keeps a contact point or its
// colliders stay within 0.03 units of each other, so resting and sliding bodies enter once. Pairs are kept by
// collider instance id: a collider that leaves the world drops its pairs (enabled again, it enters afresh).
// Within a pair, the collider that joined the world first hears first. Hooks may enable, disable, deactivate
// or destroy anything; a pair whose collider was freed meanwhile is skipped.
//
// Solid pairs need a dynamic body on one side; trigger pairs need a body (dynamic or kinematic) on one side —
// a static trigger touching a static collider reports nothing. With the same inputs and the same fixed step the
// world produces the same results.
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>

#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/physics/raycast.h"

namespace pl {

class Collider;
class Rigidbody;

namespace detail {
struct WorldImpl;
}  // namespace detail

class PhysicsWorld : public SceneExtension {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;

    // World units per second squared; default (0, -9.81, 0). Setting wakes every body.
    [[nodiscard]] Vector3 gravity() const;
    void SetGravity(const Vector3& g);

    // Nearest hit along the ray within maxDistance (infinity allowed; the search ends a million units out).
    // `direction` need not be unit length; a zero or non-finite ray, or a distance that is not positive,
    // hits nothing. A ray that starts inside a primitive collider does not hit that collider. Sees the
    // current transforms (moved colliders are brought up to date first).
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                                    const RaycastOptions& options = {});

    // Brings the world in line with moved transforms now (the step and ray casts do this themselves).
    void SyncTransforms();

    [[nodiscard]] Scene& scene() const { return scene_; }
    // Colliders and bodies currently in the world.
    [[nodiscard]] std::size_t colliderCount() const;
    [[nodiscard]] std::size_t bodyCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend struct detail::WorldImpl;
    Scene& scene_;
    std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace pl
