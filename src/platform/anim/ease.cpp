/*
 * Turns a tween's progress into an eased share, with the end values returned before any curve is
 * computed so that rounding cannot shift them.
 */
#include "platform/anim/ease.h"

namespace pl {

float EaseValue(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f;  // also catches NaN
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return t * (2.f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::OutCubic: {
            const float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.f;
            const float u = t - 1.f;
            // At t = 0.5, u is -0.5, giving 1 - 0.338 + 0.425, about 1.088.
            return 1.f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

}  // namespace pl
