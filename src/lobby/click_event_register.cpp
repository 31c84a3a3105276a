/*
 * Runs the press sequence with the listeners first; each clip or camera step is skipped when its
 * reference is unset.
 */
#include "lobby/click_event_register.h"

#include "platform/anim/tween.h"
#include "platform/core/game_object.h"

namespace pl {

void ClickEventRegister::TutorialFunction() {
    OnClick.Invoke();
    if (!isHouse) return;
    if (anim) {
        anim->Play();
        // anim2 plays only when anim is set as well.
        if (anim2) anim2->Play("FadeOutButtons");
    }
    if (cam) Tween::Move(cam->transform(), transform().position(), 0.5f);
}

}  // namespace pl
