#pragma once
// NullAudioDevice: keeps voices and their params, makes no sound. Deterministic; used in tests, headless runs and
// wherever no sound device opens.
#include <vector>

#include "platform/audio/audio_device.h"

namespace pl {

class NullAudioDevice final : public AudioDevice {
public:
    NullAudioDevice();

    [[nodiscard]] bool silent() const override { return true; }
    [[nodiscard]] const std::string& name() const override { return name_; }
    [[nodiscard]] VoiceId StartVoice(const AudioClipPtr& clip, double offset, const VoiceParams& params) override;
    void UpdateVoice(VoiceId voice, const VoiceParams& params) override;
    void StopVoice(VoiceId voice) override;
    [[nodiscard]] VoiceState QueryVoice(VoiceId voice) const override;
    [[nodiscard]] int voiceCount() const override { return live_; }

private:
    struct Slot {
        AudioClipPtr clip;
        VoiceParams params;
        bool used = false;
    };
    [[nodiscard]] const Slot* Find(VoiceId v) const;

    std::string name_;
    std::vector<Slot> slots_;
    std::vector<VoiceId> free_;
    int live_ = 0;
};

}  // namespace pl
