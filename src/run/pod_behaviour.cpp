/*
 * Picks the turn once at start; without `podE` nothing happens.
 */
#include "run/pod_behaviour.h"

#include "platform/core/random.h"

namespace pl {

void PodBehaviour::Start() {
    if (podE) podE->SetRotation(Euler(kTilt, 0.f, Random::Range(0.f, 360.f)));
}

}  // namespace pl
