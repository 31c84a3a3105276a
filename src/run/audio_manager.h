#pragma once
// AudioManager: the application-wide audio service. One instance, kept across scene changes; later copies
// remove their whole object when created. Plays music and one-shot effects by clip name.
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace pl {

class AudioManager : public Component {
public:
    // The kept service; set when it is created and never cleared (it reads empty once the process's engine
    // is gone).
    static inline Ref<AudioManager> Instance;

    Ref<AudioSource> musicSource;
    Ref<AudioSource> sfxSource;
    std::vector<AudioClipPtr> musicClips;
    std::vector<AudioClipPtr> sfxClips;
    float musicVolume = 0.5f;
    float sfxVolume = 1.f;
    std::map<std::string, AudioClipPtr> musicLibrary;
    std::map<std::string, AudioClipPtr> sfxLibrary;

    void Awake() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // Sets the named music clip on the music source with the loop flag and plays it; an unknown name logs
    // "Music not found: <name>" and changes nothing.
    void PlayMusic(const std::string& name, bool loop);
    // Plays the named effect once on the effect source at volume scale sfxVolume, over any effect still
    // playing; an unknown name logs "SFX not found: <name>".
    void PlaySFX(const std::string& name);
    // Held within 0..1; applied to the music source at once.
    void SetMusicVolume(float volume);
    // Held within 0..1; used as the volume scale of the next effects.
    void SetSFXVolume(float volume);
};

}  // namespace pl
