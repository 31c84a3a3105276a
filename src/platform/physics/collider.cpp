/*
 * Connects a collider to the physics world of its scene. Enabling registers it, disabling or
 * destroying unregisters it, and a non-null world_ marks the time in between. Setters store their
 * value first and notify the world only during that time.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace pl {

Collider::~Collider() {
    // The world's destructor nulls world_ and rec_, so a collider that outlives its world skips
    // this call.
    if (world_) world_->impl_->Unregister(*this);
}

void Collider::OnEnable() { gameObject().scene().Extension<PhysicsWorld>().impl_->Register(*this); }

void Collider::OnDisable() {
    if (world_) world_->impl_->Unregister(*this);
}

void Collider::SetTrigger(bool on) {
    // Setting the same value again must not rebuild, since a rebuild starts the contacts afresh.
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    if (world_) world_->impl_->Rebuild(*this);
}

void Collider::SetMaterial(const PhysicsMaterial& m) {
    if (!std::isfinite(m.friction) || !std::isfinite(m.bounciness) || m.friction < 0.f || m.bounciness < 0.f) {
        Log::Warning("Collider on '" + gameObject().name +
                     "': friction and bounciness must be finite and not negative; kept the old material");
        return;
    }
    material_ = m;
    // A bounciness of 1.5 is stored as 1; friction has no upper limit.
    material_.bounciness = std::min(m.bounciness, 1.f);
    if (world_) world_->impl_->ApplyMaterial(*rec_);
}

void Collider::ShapeChanged() {
    if (world_) world_->impl_->Rebuild(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return rec_ && rec_->body ? rec_->body->rb : nullptr; }

Bounds Collider::bounds() const {
    // Transforms moved since the last step must reach the world before the box is read.
    if (world_) world_->impl_->Sync();
    if (!world_ || !rec_) return Bounds{transform().position(), Vector3(0.f)};
    return world_->impl_->BoundsOf(*rec_);
}

}  // namespace pl
