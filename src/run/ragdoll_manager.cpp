/*
 * Switches a rig between animation and physics by flipping its animator, colliders and bodies
 * together. Start puts it in animated mode, and EnableRagdoll has to run before LaunchRagdoll,
 * because a kinematic body does not respond to forces. Empty list entries are skipped.
 */
#include "run/ragdoll_manager.h"

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace pl {
namespace {
constexpr float kRagdollMass = 100.f;
}  // namespace

void RagdollManager::Awake() { (void)ClaimSingleton(instance, *this); }

void RagdollManager::Start() { DisableRagdoll(); }

void RagdollManager::DisableRagdoll() {
    if (anim) anim->SetEnabled(true);
    for (const Ref<Collider>& c : colliders)
        if (c) c->SetEnabled(false);
    for (const Ref<Rigidbody>& rb : rigidbodies)
        if (rb) rb->SetKinematic(true);
}

void RagdollManager::EnableRagdoll() {
    if (anim) anim->SetEnabled(false);
    for (const Ref<Collider>& c : colliders)
        if (c) c->SetEnabled(true);
    for (const Ref<Rigidbody>& rb : rigidbodies) {
        if (!rb) continue;
        rb->SetKinematic(false);
        rb->SetMass(kRagdollMass);
    }
}

void RagdollManager::LaunchRagdoll() {
    // With jumpForce = 10 each body gets 10 up and 20 forward, whatever the limb's own
    // orientation.
    const Vector3 force = transform().up() * jumpForce + transform().forward() * (2.f * jumpForce);
    for (const Ref<Rigidbody>& rb : rigidbodies)
        if (rb) rb->AddForce(force, ForceMode::Force);
}

}  // namespace pl
