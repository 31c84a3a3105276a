#pragma once
// Easing curves for tweens: each maps the tween's progress t in [0, 1] to the share of the way from the start
// value to the target. Every curve gives exactly 0 at t <= 0 and exactly 1 at t >= 1; OutBack overshoots 1
// on the way (by about 10 %) and comes back.
namespace pl {

enum class Ease {
    Linear,
    OutQuad,  // the default of every tween: fast start, gentle arrival
    InOutQuad,
    OutCubic,
    OutBack,
};

// The eased share for progress `t` (clamped to [0, 1] first).
[[nodiscard]] float EaseValue(Ease ease, float t);

}  // namespace pl
