/*
 * Each call locks the weak pointer first, which keeps the tween alive until the call returns and
 * turns calls on a vanished tween into no-ops.
 */
#include "platform/anim/tween_handle.h"

#include "platform/anim/tween_core.h"

namespace pl {

bool TweenHandle::IsActive() const {
    const auto c = core_.lock();
    return c && c->IsActive();
}

void TweenHandle::Kill(bool complete) {
    if (const auto c = core_.lock()) c->Kill(complete);
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> call) {
    if (const auto c = core_.lock(); c && c->IsActive()) c->onComplete = std::move(call);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Replaces any earlier delay rather than adding to it; negative and NaN seconds become 0.
    if (const auto c = core_.lock(); c && !c->started()) c->delayLeft = seconds > 0.f ? seconds : 0.0;
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
    if (const auto c = core_.lock()) c->unscaled = unscaledTime;
    return *this;
}

}  // namespace pl
