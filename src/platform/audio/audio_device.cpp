/*
 * Holds the process's one audio device and decides which kind opens. Get opens it on demand,
 * falling back to the null device when OpenAL gives none, while UseNull and Close drop it so that
 * a later Get chooses again.
 */
#include "platform/audio/audio_device.h"

#include "platform/audio/null_audio_device.h"
#include "platform/audio/openal_audio_device.h"
#include "platform/core/log.h"

namespace pl {
namespace {

struct DeviceState {
    std::unique_ptr<AudioDevice> device;
    bool forceNull = false;
    unsigned generation = 0;
};

DeviceState& State() {
    static DeviceState s;
    return s;
}

}  // namespace

AudioDevice& AudioDevice::Get() {
    DeviceState& s = State();
    if (!s.device) {
        if (!s.forceNull) s.device = OpenAlAudioDevice::Open();
        if (!s.device) {
            if (!s.forceNull) Log::Info("Audio: no sound device, playing silent");
            s.device = std::make_unique<NullAudioDevice>();
        }
        // Close raises the count too, so ids go stale at once: first open gives 1, Close 2, the
        // next open 3. A new voice's 0 matches none of these.
        ++s.generation;
    }
    return *s.device;
}

void AudioDevice::UseNull(bool on) {
    DeviceState& s = State();
    s.forceNull = on;
    // A device of the other kind closes; the next Get opens the chosen one.
    if (s.device && s.device->silent() != on) Close();
}

bool AudioDevice::nullForced() { return State().forceNull; }

void AudioDevice::Close() {
    DeviceState& s = State();
    if (!s.device) return;
    s.device.reset();
    ++s.generation;
}

bool AudioDevice::isOpen() { return State().device != nullptr; }

unsigned AudioDevice::generation() { return State().generation; }

}  // namespace pl
