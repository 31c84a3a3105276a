/*
 * Runs one tween in two phases: Prepare turns frame time into a step, and Apply adds that step and
 * writes the value.
 */
#include "platform/anim/tween_core.h"

namespace pl {

namespace {
// Frame times are floats; ends within this much of the duration count as reached.
constexpr double kEndSlack = 1e-6;
}  // namespace

double TweenCore::Prepare(double dt) {
    if (!IsActive()) return -1.0;
    if (!(dt > 0.0)) dt = 0.0;
    if (delayLeft > 0.0) {
        if (dt <= 0.0) return -1.0;
        delayLeft -= dt;
        if (delayLeft > kEndSlack) return -1.0;
        // Time past the delay moves the tween: with 0.1 left, a frame of 0.25 returns 0.15.
        dt = delayLeft < 0.0 ? -delayLeft : 0.0;
        delayLeft = 0.0;
    }
    if (dt <= 0.0 && duration > 0.f) return -1.0;
    return dt;
}

void TweenCore::Begin() {
    if (started_) return;
    started_ = true;
    if (!fixedFrom && get) from = get();
}

bool TweenCore::Apply(double step) {
    if (!IsActive()) return false;
    Begin();
    elapsed_ += step;
    if (elapsed_ >= static_cast<double>(duration) - kEndSlack) {
        // Cleared before the write, so a Kill from inside the setter does nothing.
        active_ = false;
        if (set) set(to);
        return true;
    }
    const float share = EaseValue(ease, static_cast<float>(elapsed_ / duration));
    if (set) set(from + (to - from) * share);
    return false;
}

void TweenCore::Kill(bool complete) {
    if (!IsActive()) return;
    active_ = false;
    if (!complete) return;
    if (set) set(to);
    if (onComplete) {
        // Moved out first, so the running callback stays intact if it replaces onComplete.
        auto call = std::move(onComplete);
        onComplete = nullptr;
        call();
    }
}

}  // namespace pl
