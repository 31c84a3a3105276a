#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace pl {

// Every AudioSource alive, in creation order: a source adds itself when constructed and removes itself when
// destroyed, so the list never holds a freed one.
std::vector<AudioSource*>& AudioSystem::Sources() {
    static std::vector<AudioSource*> sources;
    return sources;
}

void AudioSystem::Register(AudioSource& s) { Sources().push_back(&s); }

void AudioSystem::Unregister(AudioSource& s) {
    auto& v = Sources();
    v.erase(std::remove(v.begin(), v.end(), &s), v.end());
}

void AudioSystem::EnsurePumped() {
    if (Engine::Exists()) (void)Engine::Get().persistentScene().Extension<AudioSystem>();
}

void AudioSystem::Step(float realDt) {
    // Advancing touches only the sources' own state and the device; no game code runs, so the list is stable.
    for (AudioSource* s : Sources()) s->Advance(realDt);
    if (AudioDevice::isOpen()) AudioDevice::Get().Pump();
}

void AudioSystem::Advance(float /*scaledDt*/) { Step(Time::unscaledDeltaTime()); }

}  // namespace pl
