#pragma once
// A silent audio service for run tests: music and effect clips under the names the run's components ask for,
// so that what they play can be read back from the service's sources.
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene.h"
#include "run/audio_manager.h"

namespace pl::testing_support {

inline AudioClipPtr SilentClip(const std::string& name, float seconds) {
    const auto frames = static_cast<std::size_t>(seconds * 8000.f);
    return AudioClip::FromInt16(name, 1, 8000, std::vector<std::int16_t>(frames, 0));
}

// Music: "Coldline", "Abyss2" and the flow state's breakcore track (long loops). Effects: every effect name of
// the run (half a second each) and "long" (ten seconds, to keep the effect source busy).
inline AudioManager& AddSilentAudio(Scene& s) {
    GameObject& go = s.CreateObject("AudioManager");
    AudioManager& am = go.AddComponent<AudioManager>();
    AudioSource& music = go.AddComponent<AudioSource>();
    AudioSource& sfx = go.AddComponent<AudioSource>();
    am.musicSource = &music;
    am.sfxSource = &sfx;
    for (const char* n : {"Coldline", "Abyss2", "amen-break-pattern-for-breakcore_106bpm_B_minor"})
        am.musicClips.push_back(SilentClip(n, 30.f));
    for (const char* n :
         {"camera-13695", "short-finger-snap-one-shot", "young-man-being-hurt-95628", "GameOver", "bird", "coinPickup"})
        am.sfxClips.push_back(SilentClip(n, 0.5f));
    am.sfxClips.push_back(SilentClip("long", 10.f));
    return am;
}

inline std::string MusicName() {
    const AudioManager* am = AudioManager::Instance.get();
    if (!am || !am->musicSource || !am->musicSource->clip()) return {};
    return am->musicSource->clip()->name();
}

}  // namespace pl::testing_support
