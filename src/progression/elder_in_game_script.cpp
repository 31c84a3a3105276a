/*
 * Turns the elder towards the rider and brakes the rider once it comes near. Start looks up both
 * transforms, and Update does nothing without them. Brake runs once for each frame in reach until
 * it clears `run`, which ends the per-frame work and leaves the last event to a delayed routine.
 */
#include "progression/elder_in_game_script.h"

#include <glm/geometric.hpp>

#include "lobby/event_tab.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"
#include "run/defeat_manager.h"
#include "run/game_manager.h"
#include "run/movement.h"

namespace pl {
namespace {

// A null object or one without an EventTab is skipped, so callers pass lookup results unchecked.
void Fire(GameObject* go) {
    if (!go) return;
    if (EventTab* tab = go->GetComponent<EventTab>()) tab->TriggerEvents();
}

}  // namespace

void ElderInGameScript::Start() {
    GameObject* rider = FindWithTag("Player");
    player = rider;
    player2 = rider ? rider->GetChild(0) : nullptr;
    if (!rider)
        Log::Error("ElderInGameScript: no object tagged \"Player\"; the elder waits for nobody");
    else if (!player2)
        Log::Error("ElderInGameScript: the rider has no child to turn towards");
}

void ElderInGameScript::Update() {
    if (!run || !player || !player2) return;
    const Vector3 me = transform().position();
    const Vector3 towards = player2->position() - me;
    // Too short a vector has no usable direction to normalize, so the elder then keeps its
    // rotation.
    if (glm::length(towards) > 1e-6f) transform().SetRotation(FromToRotation(Vec3::right, glm::normalize(towards)));
    if (glm::distance(player->position(), me) <= minDist) Brake();
}

void ElderInGameScript::Brake() {
    GameObject& rider = *player.gameObject();
    Movement* mov = rider.GetComponent<Movement>();
    DefeatManager* def = rider.GetComponent<DefeatManager>();
    if (GameManager* gm = GameManager::i.get()) {
        Fire(gm->gameObject().GetChild(0));
        gm->SetEnabled(false);
    }
    if (def) def->SetEnabled(false);
    if (mov) {
        // A speed of 50 drops to 30 and then 10 in one frame; a next step from 10 gives -10, which
        // the else branch turns into exactly 0.
        mov->playerSpeed -= 20.f;
        if (mov->playerSpeed > 0.f) {
            mov->playerSpeed -= 20.f;
        } else {
            mov->playerSpeed = 0.f;
            mov->SetEnabled(false);
            run = false;
            StartRoutine(WaitForCt());
        }
        mov->speed = 9999.f;
    } else {
        Log::Error("ElderInGameScript: the rider has no Movement to stop");
        // Ends the per-frame work, so the error is not logged again each frame.
        run = false;
    }
    Saves::SaveBool("ElderFound", true);
}

Routine ElderInGameScript::WaitForCt() {
    co_await Wait(2.0);
    // Looked up again after the wait, so a manager gone by then is skipped.
    if (GameManager* gm = GameManager::i.get()) Fire(&gm->gameObject());
}

}  // namespace pl
