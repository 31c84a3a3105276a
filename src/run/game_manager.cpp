#include "run/game_manager.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/core/time.h"
#include "platform/input/pointer.h"
#include "run/audio_manager.h"

namespace pl {
namespace {
// Without a finger down the game slows: each frame the time scale falls by this times the frame's game time,
// an exponential slow-down towards a standstill.
constexpr float kSlowDownPerSecond = 4.f;
}  // namespace

void GameManager::Awake() { (void)ClaimSingleton(i, *this); }

void GameManager::Start() {
    if (AudioManager::Instance) AudioManager::Instance->PlayMusic("Coldline", true);
    if (pm) pm->SpawnObjects2();
}

void GameManager::Update() {
    if (Pointer::held() || !canPause) {
        Time::SetTimeScale(1.f);
    } else if (def && def->isDead) {
        Time::SetTimeScale(1.f);
        return;
    } else {
        const float t = Time::timeScale();
        if (t <= 0.f) return;
        Time::SetTimeScale(std::max(0.f, t - kSlowDownPerSecond * Time::deltaTime()));
    }
    if (AudioManager::Instance && AudioManager::Instance->musicSource)
        AudioManager::Instance->musicSource->SetPitch(Time::timeScale());
}

}  // namespace pl
