#pragma once
// TweenCore: the state of one tween, shared between the AnimationSystem that runs it and the TweenHandles
// that refer to it. Values are carried as Vector3; a float tween uses x only.
#include <functional>

#include "platform/anim/ease.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pl {

class TweenCore {
public:
    Ref<Object> owner;
    std::function<Vector3()> get;             // read once, when the tween starts (unless fixedFrom)
    std::function<void(const Vector3&)> set;  // called on every advance of the tween
    Vector3 from{0.f};
    Vector3 to{0.f};
    bool fixedFrom = false;
    float duration = 0.f;  // seconds
    double delayLeft = 0.0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    std::function<void()> onComplete;

    [[nodiscard]] bool IsActive() const { return active_ && static_cast<bool>(owner); }
    [[nodiscard]] bool started() const { return started_; }

    // Phase 1 of an advance with frame time `dt`: counts the delay down and tells how far this frame moves
    // the tween, or a negative value when it does not move (held by a frame time of 0, still delayed). A
    // tween of no duration moves (and completes) on its first advance after its delay, whatever the frame
    // time.
    [[nodiscard]] double Prepare(double dt);
    // Reads the start value (first moving advance only).
    void Begin();
    // Phase 2: moves by `step` seconds and writes the value; at the end it writes exactly the target and
    // returns true (the tween is then inactive; the caller runs OnComplete).
    bool Apply(double step);
    // Stops the tween; with `complete`, writes the target and runs OnComplete first.
    void Kill(bool complete);

private:
    double elapsed_ = 0.0;
    bool started_ = false;
    bool active_ = true;
};

}  // namespace pl
