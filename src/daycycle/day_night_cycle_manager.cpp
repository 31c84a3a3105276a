/*
 * Keeps a running clock in hours and turns it into lighting: loading, setting and advancing the
 * clock all pass hour / 24 to ApplyLighting. The saved hour is separate. UpdateHour picks the next
 * saved step from the running clock but leaves that clock alone, so a new step shows only once
 * InitTimeOfDay loads it. That load also sets the step's colour temperature, from which Update
 * then drifts down.
 */
#include "daycycle/day_night_cycle_manager.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/time.h"
#include "platform/render/render_settings.h"
#include "platform/store/save_store.h"

namespace pl {
namespace {

struct HourStep {
    float hour;
    float kelvin;
};
// These hours are the ones UpdateHour saves. They are compared with ==, which works because whole
// numbers this small are exact in a float; a step added there needs a row here.
constexpr HourStep kStepTemperatures[] = {
    {8.f, 20000.f}, {10.f, 15000.f}, {13.f, 9000.f}, {16.f, 2400.f}, {18.f, 2000.f}, {24.f, 1000.f},
};

constexpr float kPlayerLightFromHour = 16.f;
constexpr float kPlayerLightMax = 30.f;
constexpr float kPlayerLightRisePerSecond = 5.f;
constexpr float kDriftMinKelvin = 1000.f;
constexpr float kDriftMaxKelvin = 20000.f;
constexpr float kDriftKelvinPerHour = 2000.f;
constexpr float kSunYaw = 150.f;

}  // namespace

float DayNightCycleManager::StepTemperature(float hour) {
    for (const HourStep& s : kStepTemperatures)
        if (hour == s.hour) return s.kelvin;
    return -1.f;
}

void DayNightCycleManager::Awake() { (void)ClaimSingleton(Instance, *this); }

void DayNightCycleManager::Start() { InitTimeOfDay(); }

void DayNightCycleManager::InitTimeOfDay() {
    TimeOfDay = Saves::LoadFloat("TimeOfDay");
    if (Preset)
        ApplyLighting(TimeOfDay / 24.f);
    else
        Log::Warning("DayNightCycleManager on '" + gameObject().name +
                     "' has no lighting preset; no lighting is applied");
    SetStepTemperature();
}

void DayNightCycleManager::Update() {
    if (!isWorking) return;
    const float dt = Time::deltaTime();
    // NaN fails the first test and infinity the second, so the divisions by timeScale below are
    // reached only with a usable value.
    const bool clockRuns = timeScale > 0.f && std::isfinite(timeScale);
    if (!clockRuns && !warnedTimeScale_) {
        warnedTimeScale_ = true;
        Log::Warning("DayNightCycleManager on '" + gameObject().name +
                     "' needs a positive timeScale; the clock and the colour-temperature drift stand still");
    }

    // The limit is tested before the addition, so the last step may pass it: 29.95 with dt 0.02
    // becomes 30.05 and then stays.
    if (playerLight && TimeOfDay > kPlayerLightFromHour && playerLight->intensity < kPlayerLightMax)
        playerLight->intensity += kPlayerLightRisePerSecond * dt;

    // Dividing dt by timeScale turns seconds into clock hours: with timeScale 60, a dt of 0.03 is
    // 0.0005 hours, or 1 K. This runs before the preset test, so the drift does not need a preset.
    if (clockRuns && globalLight && globalLight->colorTemperature > kDriftMinKelvin &&
        globalLight->colorTemperature <= kDriftMaxKelvin)
        globalLight->colorTemperature -= kDriftKelvinPerHour * dt / timeScale;

    if (!Preset) return;
    // Exactly 24 comes from a load or UpdateDayTime. Advancing it would wrap to just after 0, and
    // UpdateHour would no longer see the end of the day.
    if (TimeOfDay == 24.f) return;
    if (clockRuns) TimeOfDay = std::fmod(TimeOfDay + dt / timeScale, 24.f);
    ApplyLighting(TimeOfDay / 24.f);
}

void DayNightCycleManager::UpdateHour() {
    const float clock = TimeOfDay;
    // Tested from the latest hour down, so each branch needs only its lower bound: 17.5 fails >
    // 18, passes > 16 and saves 18. Reordering the branches would change the step chosen.
    if (clock == 24.f) {
        Saves::SaveFloat("TimeOfDay", 8.f);
        Saves::SaveInt("CurrentDay", Saves::LoadInt("CurrentDay") + 1);
    } else if (clock > 18.f) {
        Saves::SaveFloat("TimeOfDay", 24.f);
    } else if (clock > 16.f) {
        Saves::SaveFloat("TimeOfDay", 18.f);
    } else if (clock > 13.f) {
        Saves::SaveFloat("TimeOfDay", 16.f);
    } else if (clock > 10.f) {
        Saves::SaveFloat("TimeOfDay", 13.f);
    } else if (clock > 8.f) {
        Saves::SaveFloat("TimeOfDay", 10.f);
    }
}

void DayNightCycleManager::UpdateDayTime(float dayTime) {
    TimeOfDay = dayTime;
    if (Preset) ApplyLighting(dayTime / 24.f);
}

// Reads Preset without a test, so callers must check it first.
void DayNightCycleManager::ApplyLighting(float fraction) {
    RenderSettings::ambientLight = Preset->AmbientColor.Evaluate(fraction);
    RenderSettings::fogColor = Preset->FogColor.Evaluate(fraction);
    if (DirectionalLight) {
        DirectionalLight->color = Preset->DirectionalColor.Evaluate(fraction);
        // Hour 8 gives 8 / 24 * 360 - 90 = 30 degrees of pitch.
        DirectionalLight->transform().SetLocalRotation(Euler(fraction * 360.f - 90.f, kSunYaw, 0.f));
    }
}

void DayNightCycleManager::SetStepTemperature() {
    if (!globalLight) return;
    const float kelvin = StepTemperature(TimeOfDay);
    // An hour between steps yields -1 and keeps the present temperature, so loading 9 changes
    // nothing here.
    if (kelvin > 0.f) globalLight->colorTemperature = kelvin;
}

}  // namespace pl
