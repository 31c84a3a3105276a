#pragma once
// TweenHandle: a weak handle to a running tween. Copies refer to the same tween; a handle outlives its tween
// safely (it then reads inactive and its setters do nothing). The setters return the handle for chaining:
//     Tween::Move(cam, target, 0.5f).SetDelay(0.1f).OnComplete([] { ... });
#include <functional>
#include <memory>

#include "platform/anim/ease.h"

namespace pl {

class TweenCore;

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenCore> core) : core_(std::move(core)) {}

    // True until the tween completes, is killed, loses its owner or its scene is unloaded.
    [[nodiscard]] bool IsActive() const;
    // Stops the tween where it is; with `complete` it first jumps to the target and runs OnComplete.
    void Kill(bool complete = false);

    // Called once, after the advance that writes the target. Replaces an earlier callback.
    TweenHandle& OnComplete(std::function<void()> call);
    // Seconds to wait before starting (the start value is read when the wait is over). Only before the tween
    // has started; later calls do nothing.
    TweenHandle& SetDelay(float seconds);
    // With true, the tween runs on real (unscaled) frame time, so a time scale of 0 does not hold it.
    TweenHandle& SetUpdate(bool unscaledTime);

private:
    std::weak_ptr<TweenCore> core_;
};

}  // namespace pl
