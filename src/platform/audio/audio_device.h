#pragma once
// AudioDevice: where AudioSources send their voices. One device is open at a time for the whole process:
// OpenAL Soft when a sound device opens (ALSOFT_DRIVERS selects its backend; "null" opens a silent one), else
// the null device, which keeps every voice without making a sound. The game's audible state (what plays, where,
// for how long) lives in AudioSource and advances with the frame, so it is the same on either device; a device
// only renders it.
//
// A voice is one playing clip: a source's main clip or one of its one-shots. Voice ids are valid until
// StopVoice, or until the device is closed (generation() then changes and sources start their voices anew).
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace pl {

class AudioDevice {
public:
    using VoiceId = int;
    static constexpr VoiceId kNoVoice = -1;
    // Below this pitch a voice is held (paused) on the device; OpenAL takes no pitch of 0.
    static constexpr float kMinPitch = 1e-3f;

    // What a voice should sound like now. `running` false holds the voice at its position (a paused or disabled
    // source); a running voice whose pitch is below kMinPitch is held as well.
    struct VoiceParams {
        float gain = 1.f;   // 0..1, already multiplied out (volume × volume scale, 0 when muted)
        float pitch = 1.f;  // ≥ 0
        bool loop = false;
        bool running = false;
    };
    enum class VoiceState { None, Held, Playing, Finished };

    virtual ~AudioDevice() = default;

    // The open device; opens one on first use (OpenAL, else the null device with the info line
    // "Audio: no sound device, playing silent").
    [[nodiscard]] static AudioDevice& Get();
    // With `on`, closes an open OpenAL device and makes every later Get give the null device (tests, headless
    // runs); with false, closes an open null device so that the next Get tries OpenAL again. Playing sources
    // carry on on the new device from their positions.
    static void UseNull(bool on = true);
    [[nodiscard]] static bool nullForced();
    // Stops every voice, frees the device's buffers and closes it (application exit). A later Get opens anew.
    static void Close();
    [[nodiscard]] static bool isOpen();
    // Changes each time a device opens; voice ids from an older generation mean nothing.
    [[nodiscard]] static unsigned generation();

    // True for the null device.
    [[nodiscard]] virtual bool silent() const = 0;
    [[nodiscard]] virtual const std::string& name() const = 0;

    // Starts a voice of `clip` at `offset` seconds into it (held there unless params.running). Returns kNoVoice
    // when the device has no voice left; the source then plays the clip silently.
    [[nodiscard]] virtual VoiceId StartVoice(const AudioClipPtr& clip, double offset, const VoiceParams& params) = 0;
    // Applies changed params; cheap when nothing changed.
    virtual void UpdateVoice(VoiceId voice, const VoiceParams& params) = 0;
    // Stops the voice and frees its id.
    virtual void StopVoice(VoiceId voice) = 0;
    [[nodiscard]] virtual VoiceState QueryVoice(VoiceId voice) const = 0;
    [[nodiscard]] virtual int voiceCount() const = 0;
    // Once per frame, after the sources advanced: housekeeping (buffers of released clips, error checks).
    virtual void Pump() {}
    // Device errors seen since it opened (OpenAL errors); 0 for the null device.
    [[nodiscard]] virtual int errorCount() const { return 0; }

protected:
    AudioDevice() = default;
};

}  // namespace pl
