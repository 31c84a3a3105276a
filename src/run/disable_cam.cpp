/*
 * Each handler acts only on the reference it needs and does nothing when that one is empty, so
 * scenes may bind just some of them.
 */
#include "run/disable_cam.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "run/tricks_manager.h"

namespace pl {

void DisableCam::DisTrickCam() {
    if (!tricksMan) return;
    tricksMan->isDone = true;
    if (tricksMan->anim) tricksMan->anim->applyRootMotion = true;
}

void DisableCam::TriggerRevive() {
    if (revScreen) revScreen->SetActive(true);
}

void DisableCam::TriggerCam() {
    if (dieCam) dieCam->SetActive(true);
}

}  // namespace pl
