#pragma once
// Tween: moves a value to a target over a duration, in frame step 6 on scaled game time (a time scale of 0
// holds every tween; SetUpdate(true) runs one on real time instead).
//
// Every tween has an owner: it runs only while the owner exists and dies silently (no write, no OnComplete)
// once it is gone; a tween created for an owner that is already gone is never active. The start value is
// read when the tween starts, at its first advance after any delay, not when it is created. Easing defaults
// to OutQuad; the last advance writes exactly the target, then OnComplete runs once. A duration of 0 or less
// jumps to the target on the first advance after any delay, whatever the frame time.
//
// Tweens of one scene run in creation order; how several tweens on one target combine is described in
// animation_system.h (for the same property the tween created last writes last each frame; tweens on
// different axes, such as MoveX, leave the other axes alone).
#include <functional>

#include "platform/anim/ease.h"
#include "platform/anim/tween_handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pl {

class Transform;

class Tween {
public:
    // Generic float tween: `get` reads the start value, `set` writes each frame's value.
    static TweenHandle To(Ref<Object> owner, std::function<float()> get, std::function<void(float)> set, float target,
                          float duration, Ease ease = Ease::OutQuad);
    static TweenHandle To(Ref<Object> owner, std::function<Vector3()> get, std::function<void(const Vector3&)> set,
                          const Vector3& target, float duration, Ease ease = Ease::OutQuad);
    // A float from `from` to `to` handed to `set` (for values that cannot be read back, such as a UI
    // element's fade).
    static TweenHandle Float(Ref<Object> owner, float from, float to, float duration, std::function<void(float)> set,
                             Ease ease = Ease::OutQuad);

    // Transform tweens; the owner is the transform's object.
    static TweenHandle Move(Transform& transform, const Vector3& worldTarget, float duration,
                            Ease ease = Ease::OutQuad);
    static TweenHandle MoveLocal(Transform& transform, const Vector3& localTarget, float duration,
                                 Ease ease = Ease::OutQuad);
    static TweenHandle Scale(Transform& transform, const Vector3& localScale, float duration,
                             Ease ease = Ease::OutQuad);
    static TweenHandle Scale(Transform& transform, float uniformScale, float duration, Ease ease = Ease::OutQuad);

    // x coordinate of a body through its own accessors: `get` reads the body's position, `set` writes one;
    // only x changes, the other coordinates are taken fresh from `get` at every write. No rounding.
    static TweenHandle MoveXBody(Ref<Object> body, std::function<Vector3()> get,
                                 std::function<void(const Vector3&)> set, float x, float duration,
                                 Ease ease = Ease::OutQuad);
    // MoveX(body, x, duration) for any body type with `Vector3 position() const` and
    // `void SetPosition(const Vector3&)` (the physics layer's Rigidbody).
    template <class Body>
    static TweenHandle MoveX(Body& body, float x, float duration, Ease ease = Ease::OutQuad) {
        Body* b = &body;
        return MoveXBody(
            Ref<Object>(b), [b] { return Vector3(b->position()); }, [b](const Vector3& p) { b->SetPosition(p); }, x,
            duration, ease);
    }

    // Kills every tween whose owner is `owner`, in every loaded scene; returns how many were running.
    static int KillTweensOf(const Object& owner);
};

}  // namespace pl
