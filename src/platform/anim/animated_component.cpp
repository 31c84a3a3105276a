/*
 * Ties a component's registration to its enabled state, with LeaveSystem as the shared way out for
 * disabling and destruction.
 */
#include "platform/anim/animated_component.h"

#include "platform/anim/animation_system.h"
#include "platform/core/game_object.h"

namespace pl {

AnimatedComponent::~AnimatedComponent() { LeaveSystem(); }

void AnimatedComponent::OnEnable() {
    AnimationSystem::Of(gameObject().scene()).Register(*this);
    Enabled();
}

void AnimatedComponent::OnDisable() { LeaveSystem(); }

void AnimatedComponent::LeaveSystem() {
    const std::shared_ptr<bool> alive = systemAlive_.lock();
    // The flag is tested before system_ is followed, since the system may have been freed first.
    if (alive && *alive && system_) system_->Unregister(*this);
    system_ = nullptr;
    systemAlive_.reset();
}

}  // namespace pl
