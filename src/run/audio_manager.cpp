/*
 * Keeps one audio manager and plays clips by name through one music and one sound-effect source.
 * Awake builds the name lookups, so playing finds clips only after it has run.
 */
#include "run/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"

namespace pl {
namespace {
// NaN needs its own test because clamp's comparisons are all false for it and would let it
// through; 1.5 becomes 1.
float Clamp01OrZero(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
}  // namespace

void AudioManager::Awake() {
    // A duplicate leaves here, before it can fill lookups or touch the sources' volume.
    if (!ClaimSingleton(Instance, *this, Duplicate::RemoveObject)) return;
    if (!gameObject().parent()) DontDestroyOnLoad(gameObject());
    // When two clips share a name, the later one in the list wins.
    for (const AudioClipPtr& c : musicClips)
        if (c) musicLibrary[c->name()] = c;
    for (const AudioClipPtr& c : sfxClips)
        if (c) sfxLibrary[c->name()] = c;
    if (musicSource) musicSource->SetVolume(musicVolume);
    if (sfxSource) sfxSource->SetVolume(sfxVolume);
}

void AudioManager::PlayMusic(const std::string& name, bool loop) {
    const auto it = musicLibrary.find(name);
    if (it == musicLibrary.end()) {
        Log::Warning("Music not found: " + name);
        return;
    }
    if (!musicSource) return;
    musicSource->SetClip(it->second);
    musicSource->loop = loop;
    musicSource->Play();
}

void AudioManager::PlaySFX(const std::string& name) {
    const auto it = sfxLibrary.find(name);
    if (it == sfxLibrary.end()) {
        Log::Warning("SFX not found: " + name);
        return;
    }
    if (sfxSource) sfxSource->PlayOneShot(it->second, sfxVolume);
}

void AudioManager::SetMusicVolume(float volume) {
    musicVolume = Clamp01OrZero(volume);
    if (musicSource) musicSource->SetVolume(musicVolume);
}

void AudioManager::SetSFXVolume(float volume) { sfxVolume = Clamp01OrZero(volume); }

}  // namespace pl
