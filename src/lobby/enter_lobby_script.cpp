/*
 * Latches the first press by setting isDone before the listeners run, so later presses raise
 * nothing from Update.
 */
#include "lobby/enter_lobby_script.h"

#include "platform/input/pointer.h"

namespace pl {

void EnterLobbyScript::Update() {
    if (Pointer::down() && !isDone) {
        isDone = true;
        onIntroOver.Invoke();
    }
}

}  // namespace pl
