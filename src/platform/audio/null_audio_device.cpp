/*
 * Keeps voices in slots whose index is the voice id, and answers queries from the stored params.
 * StopVoice clears a slot and puts its id on a free list, from which StartVoice takes the last one
 * first, so a stopped id can soon name another voice.
 */
#include "platform/audio/null_audio_device.h"

namespace pl {

NullAudioDevice::NullAudioDevice() : name_("null") {}

AudioDevice::VoiceId NullAudioDevice::StartVoice(const AudioClipPtr& clip, double /*offset*/,
                                                 const VoiceParams& params) {
    VoiceId v;
    if (!free_.empty()) {
        v = free_.back();
        free_.pop_back();
    } else {
        v = static_cast<VoiceId>(slots_.size());
        slots_.emplace_back();
    }
    slots_[static_cast<std::size_t>(v)] = {clip, params, true};
    ++live_;
    return v;
}

const NullAudioDevice::Slot* NullAudioDevice::Find(VoiceId v) const {
    // The range test comes first, since kNoVoice (-1) would otherwise become a huge index.
    if (v < 0 || static_cast<std::size_t>(v) >= slots_.size() || !slots_[static_cast<std::size_t>(v)].used)
        return nullptr;
    return &slots_[static_cast<std::size_t>(v)];
}

void NullAudioDevice::UpdateVoice(VoiceId voice, const VoiceParams& params) {
    if (Find(voice)) slots_[static_cast<std::size_t>(voice)].params = params;
}

void NullAudioDevice::StopVoice(VoiceId voice) {
    if (!Find(voice)) return;
    slots_[static_cast<std::size_t>(voice)] = {};
    free_.push_back(voice);
    --live_;
}

AudioDevice::VoiceState NullAudioDevice::QueryVoice(VoiceId voice) const {
    const Slot* s = Find(voice);
    if (!s) return VoiceState::None;
    // No clock runs here, so a voice does not reach Finished; it stays until StopVoice.
    return s->params.running && s->params.pitch >= kMinPitch ? VoiceState::Playing : VoiceState::Held;
}

}  // namespace pl
