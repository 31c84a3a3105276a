/*
 * Forwards settings, motion and forces to a Bullet body while one exists and keeps them in the
 * component while none does; a null rec_ marks the second state. Settings are written to the
 * component's own fields first and then pushed through the world's Apply functions. Velocities
 * differ: with a body they go straight into it, and the getters fall back to the stored fields
 * only without one. Enabling registers the component with the scene's PhysicsWorld; disabling and
 * destruction unregister it.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"

namespace pl {
namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

using detail::ToBt;
using detail::ToGlm;

Rigidbody::~Rigidbody() {
    if (world_) world_->impl_->Unregister(*this, false);
}

void Rigidbody::OnEnable() { gameObject().scene().Extension<PhysicsWorld>().impl_->Register(*this); }

void Rigidbody::OnDisable() {
    if (world_) world_->impl_->Unregister(*this, true);
}

void Rigidbody::SetMass(float m) {
    // Written as !(m > 0) so that NaN, which fails every comparison, is refused along with zero
    // and negatives. AddForce divides by mass_, so it must never become zero.
    if (!(m > 0.f) || !std::isfinite(m)) {
        Log::Warning("Rigidbody on '" + gameObject().name + "': mass must be positive and finite; kept " +
                     std::to_string(mass_));
        return;
    }
    mass_ = m;
    if (rec_) world_->impl_->ApplyMass(*rec_);
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (!rec_) return;
    world_->impl_->ApplyGravity(*rec_);
    rec_->body->activate(true);
}

void Rigidbody::SetKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    if (rec_) world_->impl_->ApplyMotion(*rec_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (!rec_) return;
    // The factors must be updated before the velocities below are multiplied by them. With Y newly
    // frozen the linear factor is (1, 0, 1), so a velocity of (3, -4, 2) becomes (3, 0, 2) instead
    // of drifting on along Y.
    world_->impl_->ApplyFactors(*rec_);
    btRigidBody& body = *rec_->body;
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
}

void Rigidbody::SetDrag(float d) {
    // Unlike SetMass, bad input replaces the old value: -2, NaN and infinity all store 0.
    drag_ = std::isfinite(d) && d > 0.f ? d : 0.f;
    if (rec_) world_->impl_->ApplyDamping(*rec_);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::isfinite(d) && d > 0.f ? d : 0.f;
    if (rec_) world_->impl_->ApplyDamping(*rec_);
}

void Rigidbody::SetContinuousCollision(bool on) {
    continuous_ = on;
    if (rec_) world_->impl_->ApplyContinuous(*rec_);
}

Vector3 Rigidbody::velocity() const { return rec_ ? ToGlm(rec_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!Finite(v)) {
        Log::Warning("Rigidbody on '" + gameObject().name + "': velocity must be finite; ignored");
        return;
    }
    if (!rec_) {
        velocity_ = v;
        return;
    }
    btRigidBody& body = *rec_->body;
    body.setLinearVelocity(ToBt(v) * body.getLinearFactor());
    // Setting a velocity does not wake a sleeping Bullet body by itself.
    body.activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return rec_ ? ToGlm(rec_->body->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!Finite(w)) {
        Log::Warning("Rigidbody on '" + gameObject().name + "': angular velocity must be finite; ignored");
        return;
    }
    if (!rec_) {
        angularVelocity_ = w;
        return;
    }
    btRigidBody& body = *rec_->body;
    body.setAngularVelocity(ToBt(w) * body.getAngularFactor());
    body.activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Warning("Rigidbody on '" + gameObject().name + "': force must be finite; ignored");
        return;
    }
    if (isKinematic_) return;
    btRigidBody* body = rec_ ? rec_->body.get() : nullptr;
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: {
            // Bullet divides forces by the mass, so an acceleration is multiplied by it first: 10
            // units/s² on a mass of 2 becomes a force of 20.
            const Vector3 f = mode == ForceMode::Force ? force : force * mass_;
            if (body)
                body->applyCentralForce(ToBt(f));
            else
                pendingForce_ += f;
            break;
        }
        // Without a body the division happens here, with the mass at the time of the call: an
        // impulse of 6 on a mass of 3 adds 2 to velocity_.
        case ForceMode::Impulse:
            if (body)
                body->applyCentralImpulse(ToBt(force));
            else
                velocity_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            // Bullet applies the linear factor to forces and impulses itself but not to a velocity
            // set directly, hence the explicit product.
            if (body)
                body->setLinearVelocity(body->getLinearVelocity() + ToBt(force) * body->getLinearFactor());
            else
                velocity_ += force;
            break;
    }
    if (body) body->activate(true);
}

Vector3 Rigidbody::position() const { return rec_ ? ToGlm(rec_->TransformPose().getOrigin()) : transform().position(); }

Quaternion Rigidbody::rotation() const {
    return rec_ ? ToGlm(rec_->TransformPose().getRotation()) : transform().rotation();
}

void Rigidbody::SetPosition(const Vector3& p) {
    if (!Finite(p)) {
        Log::Warning("Rigidbody on '" + gameObject().name + "': position must be finite; ignored");
        return;
    }
    // Teleport is given no position, so the transform must hold the new one before the call.
    transform().SetPosition(p);
    if (rec_) world_->impl_->Teleport(*rec_);
}

void Rigidbody::SetRotation(const Quaternion& q) {
    transform().SetRotation(q);
    if (rec_) world_->impl_->Teleport(*rec_);
}

void Rigidbody::WakeUp() {
    if (rec_) rec_->body->activate(true);
}

}  // namespace pl
