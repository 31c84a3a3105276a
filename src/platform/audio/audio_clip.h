#pragma once
// AudioClip: an immutable block of PCM samples with a name. Mono or stereo, interleaved, stored either as 16-bit
// integers or as 32-bit floats (full scale is ±32767 or ±1). Clips are shared by every source that plays them
// (AudioClipPtr); a device uploads a clip once and drops its copy when the last holder lets the clip go.
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace pl {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    enum class Format { Int16, Float32 };

    // `interleaved` holds frames × channels samples. Bad input (channels other than 1 or 2, a sample rate of 0 or
    // less, a sample count that is not a whole number of frames) logs an error and gives an empty clip of that
    // name (length 0), which plays as silence and ends at once.
    [[nodiscard]] static AudioClipPtr FromInt16(std::string name, int channels, int sampleRate,
                                                std::vector<std::int16_t> interleaved);
    // Float samples are kept as given; values beyond ±1 are clipped when a device converts them.
    [[nodiscard]] static AudioClipPtr FromFloat(std::string name, int channels, int sampleRate,
                                                std::vector<float> interleaved);

    // A silent stand-in for a clip that is still being made (on another thread): the made clip's name, channel
    // count, rate and length in frames, all samples 0. `made` gives the made clip once it is ready; sources
    // play the made clip in its place as soon as it is (AudioSource::SetClip, PlayOneShot, and a sounding
    // voice at the position it has reached). A made clip of another format or length is still taken.
    [[nodiscard]] static AudioClipPtr StandIn(std::string name, int channels, int sampleRate, std::size_t frames,
                                              std::shared_future<AudioClipPtr> made);
    [[nodiscard]] bool isStandIn() const { return made_.valid(); }
    // The made clip of a stand-in once it is ready, else null; null for a clip that is no stand-in. Never waits.
    [[nodiscard]] AudioClipPtr Made() const;
    // `clip` itself, or the made clip when `clip` is a stand-in whose clip is ready.
    [[nodiscard]] static AudioClipPtr Resolve(AudioClipPtr clip);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    [[nodiscard]] Format format() const { return format_; }
    [[nodiscard]] std::size_t frames() const { return frames_; }
    // Length in seconds at pitch 1.
    [[nodiscard]] double length() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0; }
    // Unique for the process's life; devices key their uploaded copies by it.
    [[nodiscard]] std::uint64_t id() const { return id_; }

    // Raw storage: the one that matches format() is filled, the other is empty.
    [[nodiscard]] const std::vector<std::int16_t>& int16Samples() const { return int16_; }
    [[nodiscard]] const std::vector<float>& floatSamples() const { return float_; }
    // One sample as a float in full-scale units (±1), for either format. No bounds check beyond an assert.
    [[nodiscard]] float Sample(std::size_t frame, int channel) const;
    // The samples as 16-bit integers (a copy for float clips, clipped to ±32767).
    [[nodiscard]] std::vector<std::int16_t> ToInt16() const;
    // Largest absolute sample, in full-scale units.
    [[nodiscard]] float Peak() const;

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    AudioClip(std::string name, int channels, int sampleRate, Format format);
    static bool Check(const std::string& name, int channels, int sampleRate, std::size_t samples);

    std::string name_;
    int channels_;
    int sampleRate_;
    Format format_;
    std::size_t frames_ = 0;
    std::uint64_t id_;
    std::vector<std::int16_t> int16_;
    std::vector<float> float_;
    std::shared_future<AudioClipPtr> made_;  // valid for stand-ins only
};

}  // namespace pl
