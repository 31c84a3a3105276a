#pragma once
// DayNightCycleManager: the scene's game clock in hours (0 to 24) and the world lighting it drives.
//
// Scene start (and InitTimeOfDay): the clock takes the saved "TimeOfDay" (0 when missing), the lighting is
// applied at that hour and `globalLight` gets the colour temperature of the hour step (8: 20000 K, 10: 15000,
// 13: 9000, 16: 2400, 18: 2000, 24: 1000; any other hour leaves it as it was).
//
// Each frame, with dt the scaled frame time and in this order, while `isWorking`:
//   - after hour 16 the player light's intensity rises by 5 per second of game time until it reaches 30 or
//     more (it is never lowered);
//   - a colour temperature in (1000, 20000] K falls by 2000 K per clock hour (it may end slightly below 1000);
//   - with a preset: unless the clock stands at exactly 24, it runs on by dt / timeScale hours and wraps
//     below 24 (it never reaches 24 by running); then the lighting is applied at the clock's hour.
//
// Lighting at fraction p = hour / 24: ambient and fog colours from the preset's gradients, and when the sun is
// set, its colour from DirectionalColor and its local rotation Euler(p * 360 - 90, 150, 0) (hour 6 level,
// hour 12 straight down, hour 0 straight up).
//
// The running clock is never saved; UpdateHour, which scene data binds, moves the saved hour up the ladder
// 8 -> 10 -> 13 -> 16 -> 18 -> 24 -> 8 (next day).
#include "daycycle/lighting_preset.h"
#include "platform/core/component.h"
#include "platform/render/light.h"

namespace pl {

class DayNightCycleManager : public Component {
public:
    // The scene's one clock. Set in Awake by the first manager while no other live one is registered; a later
    // manager removes its own component (not its object). Never cleared: it reads empty once the manager is
    // freed with its scene.
    static inline Ref<DayNightCycleManager> Instance;

    // The sun: colour and local rotation follow the day. May be empty (only ambient and fog then follow).
    Ref<Light> DirectionalLight;
    // The gradients; without one the clock stands still and no lighting is applied.
    LightingPresetPtr Preset;
    // The running clock in hours: 0 is midnight at the start of the day, 24 midnight at its end.
    float TimeOfDay = 0.f;
    // The light whose colour temperature (kelvin) is set by the hour step and drifts down; may be the sun.
    Ref<Light> globalLight;
    // Seconds of scaled game time per clock hour; must be positive (a day lasts 24 x timeScale seconds).
    float timeScale = 0.f;
    // While false nothing happens per frame.
    bool isWorking = true;
    // Brightened after hour 16.
    Ref<Light> playerLight;

    void Awake() override;
    // The scene-start step: the same as InitTimeOfDay.
    void Start() override;
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    // Reloads the clock from "TimeOfDay", applies the lighting and sets the hour step's colour temperature.
    void InitTimeOfDay();
    // Saves the hour step the running clock has reached (the clock is not changed):
    //   exactly 24 -> "TimeOfDay" 8, then "CurrentDay" + 1;   (18, 24) -> 24;   (16, 18] -> 18;
    //   (13, 16] -> 16;   (10, 13] -> 13;   (8, 10] -> 10;   8 or less -> nothing saved.
    void UpdateHour();
    // Sets the clock to `dayTime` hours and applies the lighting there; saves nothing and leaves the colour
    // temperature alone.
    void UpdateDayTime(float dayTime);

    // The colour temperature (kelvin) of an hour step, or a negative value for an hour that is not a step.
    // Steps are matched exactly.
    [[nodiscard]] static float StepTemperature(float hour);

private:
    void ApplyLighting(float fraction);
    void SetStepTemperature();
    bool warnedTimeScale_ = false;
};

}  // namespace pl
