#pragma once
// AnimatedComponent: the base of the components that the scene's AnimationSystem advances in frame step 6
// (Animator, ClipPlayer). It registers with the system of its object's scene when it becomes enabled on an
// active object and unregisters when it stops being so (disabled, deactivated, destroyed, scene unloaded);
// an object moved to another scene is handed to that scene's system on the next advance. It takes part in
// none of the per-frame passes.
#include <memory>

#include "platform/core/component.h"

namespace pl {

class AnimationSystem;

class AnimatedComponent : public Component {
public:
    ~AnimatedComponent() override;

    [[nodiscard]] unsigned passes() const override { return 0; }
    void OnEnable() final;
    void OnDisable() final;

protected:
    // Step 6, while registered, enabled and active: advance by `dt`, the scaled frame time (each player
    // applies its own speed).
    virtual void Tick(float dt) = 0;
    // Runs at the end of every OnEnable, after the registration.
    virtual void Enabled() {}

private:
    friend class AnimationSystem;
    void LeaveSystem();

    AnimationSystem* system_ = nullptr;
    std::weak_ptr<bool> systemAlive_;
};

}  // namespace pl
