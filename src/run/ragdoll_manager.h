#pragma once
// RagdollManager: the scene's one ragdoll switch (RagdollManager::instance). In animated mode the rig's animator
// runs, the limb colliders are off and the limb bodies are kinematic (moved by the animation); in ragdoll mode
// the animator stops, the colliders are on and the bodies are dynamic with a mass of 100. The scene starts
// animated.
#include <vector>

#include "platform/core/component.h"

namespace pl {

class Animator;
class Collider;
class Rigidbody;

class RagdollManager : public Component {
public:
    // The scene's manager; a manager whose scene was unloaded reads as gone.
    static inline Ref<RagdollManager> instance;

    std::vector<Ref<Collider>> colliders;
    std::vector<Ref<Rigidbody>> rigidbodies;
    Ref<Animator> anim;
    // Strength of the launch (force units, see LaunchRagdoll).
    float jumpForce = 0.f;

    // A second manager, while the first still exists, removes itself.
    void Awake() override;
    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // Animated mode. Does not restore the limbs' mass.
    void DisableRagdoll();
    // Ragdoll mode.
    void EnableRagdoll();
    // Adds up × jumpForce + forward × 2 × jumpForce (this object's unit axes) to every limb body as a continuous
    // force, applied over the next physics step.
    void LaunchRagdoll();
};

}  // namespace pl
