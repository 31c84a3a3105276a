/*
 * Runs each delayed enable as its own routine and checks the target only after the wait, when it
 * may be gone.
 */
#include "lobby/script_reenabler.h"

namespace pl {

void ScriptReenabler::Reenable() { StartRoutine(StartTimer()); }

Routine ScriptReenabler::StartTimer() {
    const double wait = timeToWait;
    co_await Wait(wait);
    if (script) script->SetEnabled(true);
}

}  // namespace pl
