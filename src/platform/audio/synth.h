#pragma once
// A small synthesis toolkit for making clips in code: oscillators, envelopes, seeded noise, filters, a stereo
// mix buffer with effects, and a step sequencer. Everything is deterministic (noise is seeded) and works in
// seconds and Hz; levels are linear, full scale ±1.
//
// Seamless loops: a Track made with `wrap` folds every write past its end back onto its start, and its effects
// (Echo, Reverb) first run over the loop's last seconds so that the tail of the end rings into the start. A
// note cut by the loop point therefore continues at the loop's start, as it does when the loop plays again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace pl::synth {

inline constexpr double kPi = 3.14159265358979323846;

// Equal temperament, MIDI note numbers: 69 is A4 = 440 Hz, 60 is middle C.
[[nodiscard]] float NoteHz(float midi);
// Equal-power stereo gains for pan in -1 (left) .. 1 (right).
struct PanGains {
    float left, right;
};
[[nodiscard]] PanGains Pan(float pan);

// Seeded noise (xorshift32). The same seed gives the same sequence.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 1) : state_(seed ? seed : 0x9E3779B9u) {}
    // Uniform in [0, 1).
    [[nodiscard]] float Uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (1.f / 16777216.f);
    }
    // White noise, uniform in [-1, 1).
    [[nodiscard]] float White() { return Uniform() * 2.f - 1.f; }
    // Brown noise (-6 dB/octave), within ±1.
    [[nodiscard]] float Brown();

private:
    std::uint32_t state_;
    float brown_ = 0.f;
};

enum class Wave { Sine, Triangle, Saw, Square };

// Band-limited oscillator (polyBLEP edges for saw and square); the phase runs in cycles, [0, 1).
class Oscillator {
public:
    explicit Oscillator(Wave wave = Wave::Sine, double phase = 0.0) : wave_(wave), phase_(phase) {}
    // One sample at `hz`, then advances the phase.
    [[nodiscard]] float Next(float hz, float sampleRate) {
        double dt = static_cast<double>(hz) / sampleRate;
        dt = dt < 0.0 ? 0.0 : (dt > 0.5 ? 0.5 : dt);
        const double t = phase_;
        float v = 0.f;
        switch (wave_) {
            case Wave::Sine:
                v = std::sin(static_cast<float>(2.0 * kPi * t));
                break;
            case Wave::Triangle:
                v = static_cast<float>(4.0 * (t < 0.5 ? 0.5 - t : t - 0.5) - 1.0);
                break;
            case Wave::Saw:
                v = static_cast<float>(2.0 * t - 1.0) - Blep(t, dt);
                break;
            case Wave::Square: {
                const double pw = pulseWidth < 0.05f ? 0.05 : (pulseWidth > 0.95f ? 0.95 : pulseWidth);
                double fall = t + 1.0 - pw;
                if (fall >= 1.0) fall -= 1.0;
                v = (t < pw ? 1.f : -1.f) + Blep(t, dt) - Blep(fall, dt);
                // Zero mean at any duty cycle (a narrow pulse would otherwise carry a DC offset).
                v -= static_cast<float>(2.0 * pw - 1.0);
                break;
            }
        }
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
        return v;
    }
    // Square duty cycle, 0..1 (held within 0.05..0.95); the wave is shifted to a zero mean.
    float pulseWidth = 0.5f;

private:
    // The polyBLEP residual that rounds a unit step at phase 0 for a phase increment dt.
    static float Blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return static_cast<float>(t + t - t * t - 1.0);
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return static_cast<float>(t * t + t + t + 1.0);
        }
        return 0.f;
    }
    Wave wave_;
    double phase_;
};

// Attack / decay / sustain / release. At(t, held) is the level t seconds after note-on of a note released after
// `held` seconds (0 before the note and after its release has run out). Linear attack, exponential decay and
// release (the release reaches about -60 dB at its end).
struct Adsr {
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.2f;
    [[nodiscard]] float At(float t, float held) const;
    [[nodiscard]] float Length(float held) const { return held + release; }
};

// A percussive envelope: linear rise over `attack`, then e^(-t/decay).
[[nodiscard]] float Perc(float t, float attack, float decay);

// One-pole low-pass (and its high-pass complement).
class OnePole {
public:
    void Set(float hz, float sampleRate);
    [[nodiscard]] float Low(float x) {
        z_ += a_ * (x - z_);
        return z_;
    }
    [[nodiscard]] float High(float x) { return x - Low(x); }

private:
    float a_ = 1.f;
    float z_ = 0.f;
};

// State-variable filter (trapezoidal, stable under fast cutoff changes): low-, band- and high-pass at once.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    // `q` 0.5 is soft, 0.707 flat (Butterworth), higher rings.
    void Set(float hz, float q, float sampleRate);
    [[nodiscard]] Out Process(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.f * v1 - ic1_;
        ic2_ = 2.f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }
    [[nodiscard]] float Low(float x) { return Process(x).low; }
    [[nodiscard]] float Band(float x) { return Process(x).band; }
    [[nodiscard]] float High(float x) { return Process(x).high; }

private:
    float a1_ = 0.f, a2_ = 0.f, a3_ = 0.f, k_ = 1.f;
    float ic1_ = 0.f, ic2_ = 0.f;
};

// A stereo mix buffer of float samples.
class Track {
public:
    Track(int sampleRate, double seconds, bool wrap = false);

    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    [[nodiscard]] std::size_t frames() const { return left_.size(); }
    [[nodiscard]] double seconds() const { return static_cast<double>(frames()) / sampleRate_; }
    [[nodiscard]] bool wraps() const { return wrap_; }
    [[nodiscard]] std::int64_t FrameAt(double seconds) const;

    // Adds to one frame; a frame outside the track is folded back (wrap) or dropped.
    void Add(std::int64_t frame, float left, float right);
    void AddMono(std::int64_t frame, float value, PanGains pan) { Add(frame, value * pan.left, value * pan.right); }
    // Renders `seconds` of a mono voice starting at `at`: voice(t) is called for t = 0, 1/rate, ... and its value
    // added with the pan.
    template <class Voice>
    void Render(double at, double seconds, PanGains pan, Voice&& voice) {
        const std::int64_t start = FrameAt(at);
        const auto n = static_cast<std::int64_t>(seconds * sampleRate_);
        const float dt = 1.f / static_cast<float>(sampleRate_);
        for (std::int64_t i = 0; i < n; ++i) AddMono(start + i, voice(static_cast<float>(i) * dt), pan);
    }
    // Adds `other` (same rate) starting at `at` seconds, times gain.
    void Mix(const Track& other, double at, float gain);

    [[nodiscard]] std::vector<float>& left() { return left_; }
    [[nodiscard]] std::vector<float>& right() { return right_; }
    [[nodiscard]] const std::vector<float>& left() const { return left_; }
    [[nodiscard]] const std::vector<float>& right() const { return right_; }

    [[nodiscard]] float Peak() const;
    [[nodiscard]] float Rms() const;
    void Scale(float gain);
    // Scales so that the peak is `peak` (nothing for a silent track).
    void Normalize(float peak);
    // tanh saturation with `drive` (1 = gentle); keeps small signals nearly unchanged in level.
    void SoftClip(float drive);
    // Fades in over `in` and out over `out` seconds (one-shot clips: no click at either end).
    void Fade(double in, double out);
    // The mix as a clip: 16-bit, stereo or summed to mono.
    [[nodiscard]] AudioClipPtr ToClip(std::string name, bool stereo) const;

private:
    int sampleRate_;
    bool wrap_;
    std::vector<float> left_, right_;
};

// Feedback echo. `feedback` 0..0.95; `mix` the wet level added on top; `damp` the low-pass on the repeats (Hz);
// `pingPong` alternates the repeats between the channels.
void Echo(Track& t, double delaySeconds, float feedback, float mix, float damp, bool pingPong);
// A small stereo room (comb and all-pass network). `size` 0..1 (decay), `damp` 0..1 (high damping), `wet` level.
void Reverb(Track& t, float size, float damp, float wet);
// A loop of `loopSeconds` cut from a track that runs at least `fadeSeconds` longer: what follows the loop point
// is crossfaded into the loop's start, so the end runs on into the start without a seam.
[[nodiscard]] Track CrossfadeLoop(const Track& t, double loopSeconds, double fadeSeconds);

// Step sequencer on a grid of `stepsPerBeat` steps per beat at `bpm`.
// Patterns are strings, one character per step: '.' or '-' rest, 'x' a hit (velocity 0.8), 'X' an accent (1),
// 'o' a ghost (0.4), a digit '1'..'9' velocity n/9. Spaces and '|' are ignored (for readability).
class StepSequencer {
public:
    StepSequencer(float bpm, int stepsPerBeat) : bpm_(bpm), stepsPerBeat_(stepsPerBeat) {}
    [[nodiscard]] double beatSeconds() const { return 60.0 / bpm_; }
    [[nodiscard]] double stepSeconds() const { return beatSeconds() / stepsPerBeat_; }
    [[nodiscard]] double barSeconds(int beatsPerBar = 4) const { return beatSeconds() * beatsPerBar; }
    [[nodiscard]] double TimeOf(int step) const { return step * stepSeconds(); }
    // Calls hit(step, seconds, velocity) for each hit of `pattern`, played `repeats` times starting at
    // `firstStep`.
    void Run(std::string_view pattern, int repeats, int firstStep,
             const std::function<void(int step, double at, float velocity)>& hit) const;
    // The number of steps in a pattern (ignoring spaces and '|').
    [[nodiscard]] static int Steps(std::string_view pattern);

private:
    float bpm_;
    int stepsPerBeat_;
};

}  // namespace pl::synth
