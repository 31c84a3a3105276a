#pragma once
// OpenAlAudioDevice: voices on OpenAL Soft. Each voice is one AL source taken from a pool the device grows on
// demand (at most kMaxVoices); each clip is uploaded once into an AL buffer, kept while any holder of the clip
// lives and freed by Pump after the last one let go. Sources are 2D: listener-relative at the origin, no
// distance roll-off. Pitches below kMinPitch pause the AL source; the reported pitch stays the caller's.
#include <memory>

#include "platform/audio/audio_device.h"

namespace pl {

class OpenAlAudioDevice final : public AudioDevice {
public:
    static constexpr int kMaxVoices = 96;

    // Opens the default device (OpenAL Soft honours ALSOFT_DRIVERS); null when none opens.
    [[nodiscard]] static std::unique_ptr<OpenAlAudioDevice> Open();
    ~OpenAlAudioDevice() override;

    [[nodiscard]] bool silent() const override { return false; }
    [[nodiscard]] const std::string& name() const override;
    [[nodiscard]] VoiceId StartVoice(const AudioClipPtr& clip, double offset, const VoiceParams& params) override;
    void UpdateVoice(VoiceId voice, const VoiceParams& params) override;
    void StopVoice(VoiceId voice) override;
    [[nodiscard]] VoiceState QueryVoice(VoiceId voice) const override;
    [[nodiscard]] int voiceCount() const override;
    void Pump() override;
    [[nodiscard]] int errorCount() const override;
    // AL buffers currently uploaded (one per live clip that was played).
    [[nodiscard]] int bufferCount() const;

private:
    struct Impl;
    explicit OpenAlAudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pl
