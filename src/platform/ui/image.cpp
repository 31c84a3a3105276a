/*
 * Stores a clamped fill share, testing finiteness first because clamp lets NaN through.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace pl {

void Image::SetFillAmount(float amount) {
    if (!std::isfinite(amount)) return;
    fillAmount_ = std::clamp(amount, 0.f, 1.f);
}

}  // namespace pl
