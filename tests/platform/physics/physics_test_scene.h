/*
 * Builds box, ball and flat-mesh objects for a test scene, logs the contacts and triggers a
 * component receives, and advances the engine in frames of fixed length. A test calls the builders
 * in its scene function, loads the scene, runs frames, and then reads the log or the bodies. Each
 * object builder returns what it created, so the caller can go on adding components to it.
 */
#pragma once
// Small builders and a recording component shared by the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_loop.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace pl::testing_physics {

inline constexpr float kStep = 0.02f;  // one frame = one physics step

// Records the contact and trigger hooks it receives (whether enabled or not).
class Recorder : public Component {
public:
    int collisions = 0;
    int triggers = 0;
    std::vector<Collision> received;
    std::vector<Ref<Collider>> triggeredBy;
    std::function<void(Recorder&, const Collision&)> onCollision;
    std::function<void(Recorder&, Collider&)> onTrigger;

    // The count and the copy are made before the callback runs, so a callback that reads the
    // recorder already finds the current contact in it.
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        received.push_back(c);
        if (onCollision) onCollision(*this, c);
    }
    void OnTriggerEnter(Collider& other) override {
        ++triggers;
        triggeredBy.emplace_back(&other);
        if (onTrigger) onTrigger(*this, other);
    }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

// Adds no Rigidbody, so the collider is static unless the caller adds a body to the object or to a
// parent.
inline GameObject& Box(Scene& s, const std::string& name, const Vector3& pos, const Vector3& size,
                       bool trigger = false) {
    GameObject& g = s.CreateObject(name);
    g.transform().SetPosition(pos);
    auto& box = g.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return g;
}

// The body is dynamic and falls under gravity from the first step unless the caller changes that.
inline GameObject& Ball(Scene& s, const std::string& name, const Vector3& pos, float radius, float mass = 1.f) {
    GameObject& g = s.CreateObject(name);
    g.transform().SetPosition(pos);
    g.AddComponent<SphereCollider>().SetRadius(radius);
    g.AddComponent<Rigidbody>().SetMass(mass);
    return g;
}

// A flat square of two triangles in the object's x-z plane, facing +y.
inline void FlatSquare(MeshCollider& mesh, float half) {
    // The winding sets the facing: for the first triangle, (v1 - v0) x (v2 - v0) points along +y.
    // Reversing the index order would turn the square over, and rays from above would then meet
    // its back.
    mesh.SetMesh({{-half, 0.f, -half}, {-half, 0.f, half}, {half, 0.f, half}, {half, 0.f, -half}}, {0, 1, 2, 0, 2, 3});
}

inline Recorder& DisabledRecorder(GameObject& g) {
    auto& r = g.AddComponent<Recorder>();
    r.SetEnabled(false);
    return r;
}

inline void RunFrames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kStep);
}

}  // namespace pl::testing_physics
