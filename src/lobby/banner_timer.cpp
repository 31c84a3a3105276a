/*
 * Each frame's delta shrinks `left`; at zero or below the whole object goes, not just this
 * component.
 */
#include "lobby/banner_timer.h"

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace pl {

void BannerTimer::Update() {
    left -= Time::deltaTime();
    if (left <= 0.f) Destroy(gameObject());
}

}  // namespace pl
