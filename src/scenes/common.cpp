/*
 * Adds ready-wired objects to a scene and sets the shared RenderSettings. AddDayCycle takes a
 * light by reference, so a sun has to exist before the clock that works on it. Two things outlast
 * a call: the RenderSettings values, which stay until something overwrites them, and the lighting
 * preset, built once and handed to every day cycle.
 */
#include "scenes/common.h"

#include "daycycle/day_night_cycle.h"
#include "daycycle/day_night_cycle_manager.h"
#include "daycycle/winter_preset.h"
#include "platform/audio/audio_source.h"
#include "platform/render/render_settings.h"
#include "run/audio_manager.h"
#include "scenes/sound_bank.h"

namespace pl::scenes {

GameObject& AddAudioService(Scene& s) {
    GameObject& go = s.CreateObject("AudioManager");
    AudioManager& am = go.AddComponent<AudioManager>();
    AudioSource& music = go.AddComponent<AudioSource>();
    music.loop = true;
    AudioSource& sfx = go.AddComponent<AudioSource>();
    am.musicSource = &music;
    am.sfxSource = &sfx;
    am.musicClips = SoundBank::Clips(SoundBank::Kind::Music);
    am.sfxClips = SoundBank::Clips(SoundBank::Kind::Effect);
    am.musicVolume = 0.5f;
    am.sfxVolume = 1.f;
    return go;
}

Light& AddSun(Scene& s, const Vector3& eulerDegrees) {
    GameObject& go = s.CreateObject("Sun");
    go.transform().SetRotation(Euler(eulerDegrees));
    Light& light = go.AddComponent<Light>();
    light.type = Light::Type::Directional;
    light.color = Color{1.f, 0.97f, 0.92f, 1.f};
    light.intensity = 1.1f;
    light.shadows = true;
    light.useColorTemperature = true;
    // Replaces a sun registered earlier, so after several calls the last light counts.
    RenderSettings::sun = &light;
    return light;
}

void ApplyWinterLook() {
    RenderSettings::ambientLight = Color{0.55f, 0.62f, 0.72f, 1.f};
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color{0.80f, 0.87f, 0.95f, 1.f};
    // Linear fog thickens evenly between the two distances: none up to 60, half at 240 ((240 - 60)
    // / 360), full from 420.
    RenderSettings::fogMode = RenderSettings::FogMode::Linear;
    RenderSettings::fogStartDistance = 60.f;
    RenderSettings::fogEndDistance = 420.f;
}

}  // namespace pl::scenes

namespace pl::scenes {

DayNightCycleManager& AddDayCycle(Scene& s, Light& sun, float secondsPerHour, Light* playerLight) {
    static const LightingPresetPtr preset = std::make_shared<LightingPreset>(daycycle::MakeWinterPreset());
    GameObject& clock = s.CreateObject("DayCycle");
    clock.AddComponent<DayNightCycle>();  // the scene's day-cycle marker
    DayNightCycleManager& cycle = clock.AddComponent<DayNightCycleManager>();
    cycle.DirectionalLight = &sun;
    cycle.globalLight = &sun;
    cycle.Preset = preset;
    // Zero or a negative value stops the clock through isWorking; timeScale then gets 1, so it is
    // not left at zero or below.
    cycle.timeScale = secondsPerHour > 0.f ? secondsPerHour : 1.f;
    cycle.isWorking = secondsPerHour > 0.f;
    // Without a player light the component keeps its own default.
    if (playerLight) cycle.playerLight = playerLight;
    return cycle;
}

}  // namespace pl::scenes
