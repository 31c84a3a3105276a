#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>

#include "platform/core/log.h"

namespace pl {
namespace {
// Atomic, so clips built on different threads still get distinct ids.
std::atomic<std::uint64_t> nextClipId{1};
}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, Format format)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), format_(format), id_(nextClipId++) {}

bool AudioClip::Check(const std::string& name, int channels, int sampleRate, std::size_t samples) {
    if (channels != 1 && channels != 2) {
        Log::Error("AudioClip \"" + name + "\": " + std::to_string(channels) + " channels (1 or 2 expected)");
        return false;
    }
    if (sampleRate <= 0) {
        Log::Error("AudioClip \"" + name + "\": sample rate " + std::to_string(sampleRate));
        return false;
    }
    // The channel test above must come first: it leaves a divisor of 1 or 2 here.
    if (samples % static_cast<std::size_t>(channels) != 0) {
        Log::Error("AudioClip \"" + name + "\": " + std::to_string(samples) + " samples are no whole number of frames");
        return false;
    }
    return true;
}

AudioClipPtr AudioClip::FromInt16(std::string name, int channels, int sampleRate,
                                  std::vector<std::int16_t> interleaved) {
    // Must run before the name is moved into the constructor below.
    const bool ok = Check(name, channels, sampleRate, interleaved.size());
    std::shared_ptr<AudioClip> c(
        new AudioClip(std::move(name), ok ? channels : 1, ok ? sampleRate : 44100, Format::Int16));
    if (ok) {
        // Count the frames before the move empties the vector.
        c->frames_ = interleaved.size() / static_cast<std::size_t>(channels);
        c->int16_ = std::move(interleaved);
    }
    return c;
}

AudioClipPtr AudioClip::FromFloat(std::string name, int channels, int sampleRate, std::vector<float> interleaved) {
    const bool ok = Check(name, channels, sampleRate, interleaved.size());
    std::shared_ptr<AudioClip> c(
        new AudioClip(std::move(name), ok ? channels : 1, ok ? sampleRate : 44100, Format::Float32));
    if (ok) {
        c->frames_ = interleaved.size() / static_cast<std::size_t>(channels);
        c->float_ = std::move(interleaved);
    }
    return c;
}

AudioClipPtr AudioClip::StandIn(std::string name, int channels, int sampleRate, std::size_t frames,
                                std::shared_future<AudioClipPtr> made) {
    // The max keeps a negative channel count from turning into a huge size; Check still sees the
    // real count and rejects it.
    const bool ok = Check(name, channels, sampleRate, frames * static_cast<std::size_t>(std::max(channels, 1)));
    std::shared_ptr<AudioClip> c(
        new AudioClip(std::move(name), ok ? channels : 1, ok ? sampleRate : 44100, Format::Int16));
    if (ok) {
        c->frames_ = frames;
        c->int16_.assign(frames * static_cast<std::size_t>(channels), 0);
    }
    c->made_ = std::move(made);
    return c;
}

AudioClipPtr AudioClip::Made() const {
    // A zero wait only polls, so this does not block on a clip in progress.
    if (!made_.valid() || made_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    return made_.get();
}

AudioClipPtr AudioClip::Resolve(AudioClipPtr clip) {
    if (clip && clip->isStandIn())
        if (AudioClipPtr made = clip->Made()) return made;
    return clip;
}

float AudioClip::Sample(std::size_t frame, int channel) const {
    assert(frame < frames_ && channel >= 0 && channel < channels_);
    // Stereo frame 3, channel 1 is at 3 * 2 + 1 = 7.
    const std::size_t i = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    return format_ == Format::Int16 ? static_cast<float>(int16_[i]) / 32767.f : float_[i];
}

std::vector<std::int16_t> AudioClip::ToInt16() const {
    if (format_ == Format::Int16) return int16_;
    std::vector<std::int16_t> out(float_.size());
    for (std::size_t i = 0; i < float_.size(); ++i) {
        // NaN and infinities become silence before the rounding, which has no defined result for
        // them; 0.5 gives 16383.5, rounded to 16384.
        const float v = std::isfinite(float_[i]) ? std::clamp(float_[i], -1.f, 1.f) : 0.f;
        out[i] = static_cast<std::int16_t>(std::lround(v * 32767.f));
    }
    return out;
}

float AudioClip::Peak() const {
    float peak = 0.f;
    if (format_ == Format::Int16) {
        // Converted to float before abs; -32768 reads slightly above 1.
        for (std::int16_t s : int16_) peak = std::max(peak, std::abs(static_cast<float>(s)) / 32767.f);
    } else {
        for (float s : float_) peak = std::max(peak, std::abs(s));
    }
    return peak;
}

}  // namespace pl
