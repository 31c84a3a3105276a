/*
 * Decides once, at start, whether a sign shows its distance or loses its canvas.
 */
#include "run/distance_display.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/ui/text.h"

namespace pl {

int DistanceDisplay::MetresAt(float z) {
    using Limits = std::numeric_limits<std::int32_t>;
    // Clamped in double, since float cannot hold the largest 32-bit integer exactly.
    const double held =
        std::isfinite(z) ? std::clamp(static_cast<double>(z), double(Limits::min()), double(Limits::max())) : 0.0;
    const auto n = static_cast<std::int32_t>(RoundHalfEven(held));
    // z = 1549.6 gives 1550, then 1500, then 500; z = 1600 gives 533.
    return ((n / 100) * 100) / 3;
}

void DistanceDisplay::Start() {
    const int d = MetresAt(transform().position().z);
    if (d % 500 == 0) {
        if (distText) distText->text = std::to_string(d) + "m";
    } else if (canvas) {
        Destroy(*canvas);
    }
}

}  // namespace pl
