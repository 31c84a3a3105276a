/*
 * Runs the launch as a timed contest between speed bleed and swipes, then passes the rider over to
 * normal movement. Start disables steering and tricks, Update keeps the clock and counts swipes,
 * and FixedUpdate turns the resulting speed into forward velocity. Once the launch closes, GiveMov
 * waits and then enables both components again.
 */
#include "run/start_power_script.h"

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/pointer.h"
#include "platform/store/save_store.h"
#include "run/game_manager.h"

namespace pl {
namespace {
bool IsZero(const Vector3& v) { return glm::dot(v, v) < 1e-10f; }
}  // namespace

void StartPowerScript::Start() {
    if (Saves::HasKey("BoardMaxSpeed")) {
        playerSpeedLimit = Saves::LoadFloat("BoardMaxSpeed");
    } else {
        playerSpeedLimit = 1550.f;
        Saves::SaveFloat("BoardMaxSpeed", 1550.f);
    }
    // A saved value of 250 gives a threshold of 50 pixels.
    ammount = Saves::LoadFloat("SwipeAmmount") / 5.f;
    if (trickMan) trickMan->SetEnabled(false);
    if (mov) mov->SetEnabled(false);
    if (powerSlider) {
        powerSlider->SetMaxValue(playerSpeedLimit);
        powerSlider->SetMinValue(playerSpeed);
        powerSlider->SetValue(playerSpeed);
    }
    if (timeSlider) timeSlider->SetMaxValue(timer);
}

void StartPowerScript::Update() {
    const float dt = Time::deltaTime();
    timer -= dt;
    playerSpeed -= 5.f * dt;
    if (mov) mov->playerSpeed = playerSpeed;
    if (timeSlider) timeSlider->SetValue(timer);

    const bool open = timer > 0.f && playerSpeed < playerSpeedLimit;
    if (open) {
        const Vector2 p = Pointer::position();
        if (Pointer::down() && IsZero(startPos)) startPos = {p.x, p.y, 0.f};
        if (Pointer::held() && !IsZero(startPos) && p.y <= startPos.y - ammount) {
            playerSpeed += powerToAdd;
            // Clearing the start ends this swipe: holding on adds nothing until a new press
            // records another start.
            startPos = Vector3(0.f);
            if (mov) mov->playerSpeed = playerSpeed;
            if (powerSlider) powerSlider->SetValue(playerSpeed);
            if (impulseSfx) {
                impulseSfx->Play();
                impulseSfx->SetPitch(impulseSfx->pitch() + 0.1f);
            }
        }
    } else if (!handOver_) {
        // Stays set, so the routine starts once even if the speed bleeds back under the limit with
        // time left.
        handOver_ = true;
        StartRoutine(GiveMov());
    }
}

void StartPowerScript::FixedUpdate() {
    if (!rb) return;
    const Vector3 v = rb->velocity();
    // Only z is driven; a step of 0.02 s turns 1550 into 31.
    rb->SetVelocity({v.x, v.y, playerSpeed * Time::deltaTime()});
}

Routine StartPowerScript::GiveMov() {
    co_await Wait(2.0);
    if (mov) mov->SetEnabled(true);
    if (trickMan) trickMan->SetEnabled(true);
    // Update kept bleeding the speed during the wait, about 10 in 2 seconds, so the current value
    // is copied here.
    if (mov) mov->playerSpeed = playerSpeed;
    if (GameManager::i) GameManager::i->canPause = true;
    if (timeSlider) Destroy(timeSlider->gameObject());
    if (powerSlider) Destroy(powerSlider->gameObject());
    Destroy(*this);
}

}  // namespace pl
