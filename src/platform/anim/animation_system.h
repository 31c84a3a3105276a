#pragma once
// AnimationSystem: the per-scene extension that runs tweens, animators and clip players in frame step 6,
// in that order, on the scaled frame time.
//
// Tweens live in the system of the scene that their owner is in when they are created (the active scene
// when the owner is neither an object nor a component), so unloading a scene kills its tweens: they stop
// without a final write and without OnComplete, and their handles read inactive. Per advance, first every tween whose
// delay is over and that has not started yet reads its start value, then every tween writes, in creation order; so
// tweens that start in the same frame on one target all read the same start value, and for one property the tween
// created last writes last in the frame (it wins). Tweens on different properties (MoveX next to a tween
// of y) simply combine.
//
// Animated components are registered by AnimatedComponent. Listeners of tween completions and clip events
// may destroy or disable anything, start tweens and players (they run from the next advance) and load
// scenes; the system stops at once if it is freed by a scene load during one of them.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace pl {

class AnimatedComponent;
class TweenCore;

class AnimationSystem : public SceneExtension {
public:
    explicit AnimationSystem(Scene& scene);
    ~AnimationSystem() override;

    // The system of `scene`, created on first use.
    [[nodiscard]] static AnimationSystem& Of(Scene& scene) { return scene.Extension<AnimationSystem>(); }

    void Advance(float dt) override;

    // Tweens that have not finished, been killed or lost their owner (as of the last advance).
    [[nodiscard]] std::size_t tweenCount() const;
    [[nodiscard]] std::size_t animatedCount() const;

    // Used by AnimatedComponent and Tween.
    void Register(AnimatedComponent& c);
    void Unregister(AnimatedComponent& c);
    void AddTween(std::shared_ptr<TweenCore> tween);
    // Kills every tween of `owner` in this system (no final write, no OnComplete); returns how many.
    int KillTweensOf(const Object& owner);

private:
    void AdvanceTweens(float dt, float unscaledDt);

    Scene& scene_;
    std::shared_ptr<bool> alive_;
    std::vector<Ref<AnimatedComponent>> animated_;
    std::vector<std::shared_ptr<TweenCore>> tweens_;
};

}  // namespace pl
