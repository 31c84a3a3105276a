/*
 * Builds clips from code: pitches, envelopes, filters and noise become float samples summed into a
 * stereo Track, which ToClip finally turns into 16-bit audio. Track::Add is where a frame outside
 * the buffer is folded back or dropped, so Mix does no bounds handling of its own. Echo and Reverb
 * share RunEffect, which changes the track in place, so they colour what was added before them and
 * leave later notes dry. Noise, filters and delay lines carry state from one sample to the next
 * and have to be fed in time order. Levels may pass full scale on the way, since ToClip does the
 * clamping.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace pl::synth {

// Twelve semitones double the frequency: 81 gives 440 * 2^1 = 880 Hz and 57 gives 220 Hz.
// Fractional notes are valid, which allows detune and glides.
float NoteHz(float midi) { return 440.f * std::exp2((midi - 69.f) / 12.f); }

PanGains Pan(float pan) {
    // Maps -1..1 onto an angle of 0..pi/2. The squares of cosine and sine sum to 1, so the power
    // stays constant across the sweep; the centre gives 0.707 on both sides.
    const float a = (std::clamp(pan, -1.f, 1.f) + 1.f) * static_cast<float>(kPi) / 4.f;
    return {std::cos(a), std::sin(a)};
}

// --- noise -----------------------------------------------------------------------------------------------

float Noise::Brown() {
    // Leaky integration of white noise, held within ±0.4 and scaled to ±1.
    brown_ = std::clamp(brown_ * 0.998f + White() * 0.04f, -0.4f, 0.4f);
    return brown_ * 2.5f;
}

// --- oscillator ------------------------------------------------------------------------------------------

// --- envelopes -------------------------------------------------------------------------------------------

float Adsr::At(float t, float held) const {
    if (t < 0.f) return 0.f;
    // The level of a note still held, u seconds after its start. The release calls it too, to find
    // the level it falls from.
    auto sustained = [&](float u) {
        if (u < attack) return attack > 0.f ? u / attack : 1.f;
        const float d = u - attack;
        if (decay <= 0.f) return sustain;
        // After `decay` seconds e^-5, about 0.7% of the distance, is left: with sustain 0.7 the
        // level is then 0.702.
        return sustain + (1.f - sustain) * std::exp(-5.f * d / decay);
    };
    if (t < held) return sustained(t);
    if (release <= 0.f) return 0.f;
    // The release starts from the level reached at `held`, not from the sustain level, so an early
    // release makes no jump: attack 0.01 released at 0.005 falls from 0.5.
    const float r = t - held;
    if (r >= release) return 0.f;
    // Exponential fall to -60 dB, bent to reach exactly 0 at the end.
    const float level = sustained(held);
    const float x = r / release;
    return level * std::exp(-6.9f * x) * (1.f - x);
}

// `decay` is a time constant, not a length: the level is 0.37 that long after the peak and never
// quite reaches zero, so the caller decides where the sound ends. It must be above zero because it
// divides. A zero attack skips the ramp and its division.
float Perc(float t, float attack, float decay) {
    if (t < 0.f) return 0.f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// --- filters ---------------------------------------------------------------------------------------------

void OnePole::Set(float hz, float sampleRate) {
    // The coefficient is the fraction of the gap to the input that Low closes per sample. Clamping
    // keeps it between 0 and 1 for any cutoff. The filter memory is left alone, so the cutoff can
    // move during a sound.
    a_ = 1.f - std::exp(-2.f * static_cast<float>(kPi) * std::clamp(hz, 1.f, sampleRate * 0.49f) / sampleRate);
}

// Recomputes the coefficients only; the two integrator states survive, so a sweep can call this
// between samples.
void Svf::Set(float hz, float q, float sampleRate) {
    const float fc = std::clamp(hz, 10.f, sampleRate * 0.49f);
    // The tangent makes up for the frequency warping of the trapezoidal form. It grows without
    // bound towards half the sample rate, hence the cap at 0.49 of the rate above.
    const float g = std::tan(static_cast<float>(kPi) * fc / sampleRate);
    // k_ is the damping, the inverse of the resonance. The floor on q avoids a division by zero
    // and limits k_ to 20.
    k_ = 1.f / std::max(q, 0.05f);
    a1_ = 1.f / (1.f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// --- track -----------------------------------------------------------------------------------------------

Track::Track(int sampleRate, double seconds, bool wrap)
    : sampleRate_(sampleRate),
      wrap_(wrap),
      left_(static_cast<std::size_t>(std::max(0.0, std::round(seconds * sampleRate))), 0.f),
      right_(left_.size(), 0.f) {}

// Rounds to the nearest frame, so a product a hair below a whole number does not land one frame
// early. Negative times give negative frames, which Add handles.
std::int64_t Track::FrameAt(double seconds) const {
    return static_cast<std::int64_t>(std::llround(seconds * sampleRate_));
}

void Track::Add(std::int64_t frame, float l, float r) {
    const auto n = static_cast<std::int64_t>(left_.size());
    // Besides having nowhere to write, an empty track would make the modulo below divide by zero.
    if (n == 0) return;
    if (frame < 0 || frame >= n) {
        if (!wrap_) return;
        // The remainder keeps the sign of the dividend, so negatives need one more step: with n =
        // 100, 250 becomes 50, while -30 stays -30 and is then lifted to 70.
        frame %= n;
        if (frame < 0) frame += n;
    }
    left_[static_cast<std::size_t>(frame)] += l;
    right_[static_cast<std::size_t>(frame)] += r;
}

// Frames are matched one to one without resampling, hence the equal rates. On a wrapping track, a
// longer `other` folds over as many times as it needs to.
void Track::Mix(const Track& other, double at, float gain) {
    assert(other.sampleRate_ == sampleRate_);
    const std::int64_t start = FrameAt(at);
    for (std::size_t i = 0; i < other.frames(); ++i)
        Add(start + static_cast<std::int64_t>(i), other.left_[i] * gain, other.right_[i] * gain);
}

float Track::Peak() const {
    float p = 0.f;
    for (std::size_t i = 0; i < frames(); ++i) p = std::max({p, std::abs(left_[i]), std::abs(right_[i])});
    return p;
}

// Averages over the samples of both channels, hence 2 * frames. The sum is a double so that small
// squares still count against the large total of a long track.
float Track::Rms() const {
    if (frames() == 0) return 0.f;
    double sum = 0.0;
    for (std::size_t i = 0; i < frames(); ++i) sum += left_[i] * left_[i] + right_[i] * right_[i];
    return static_cast<float>(std::sqrt(sum / (2.0 * static_cast<double>(frames()))));
}

void Track::Scale(float gain) {
    for (float& v : left_) v *= gain;
    for (float& v : right_) v *= gain;
}

// Both channels get the same gain, set by the louder one, so the stereo balance is kept.
void Track::Normalize(float peak) {
    const float p = Peak();
    if (p > 0.f) Scale(peak / p);
}

// Small signals are scaled by 1 / tanh(drive), which is 1.31 at drive 1 and 1.04 at drive 2. Full
// scale comes out as 1 / drive, so 0.5 at drive 2. `drive` must not be zero, because it divides.
void Track::SoftClip(float drive) {
    const float norm = 1.f / std::tanh(drive);
    auto shape = [&](float& v) { v = std::tanh(v * drive) * norm / drive; };
    for (float& v : left_) shape(v);
    for (float& v : right_) shape(v);
}

void Track::Fade(double in, double out) {
    const auto n = frames();
    const auto fi = std::min(n, static_cast<std::size_t>(in * sampleRate_));
    const auto fo = std::min(n, static_cast<std::size_t>(out * sampleRate_));
    // The first frame gets gain 0 and full gain is reached just after the ramp: four frames get 0,
    // 0.25, 0.5, 0.75. The fade-out mirrors this from the last frame. Where the two overlap in a
    // short clip, their gains multiply.
    for (std::size_t i = 0; i < fi; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fi);
        left_[i] *= g;
        right_[i] *= g;
    }
    for (std::size_t i = 0; i < fo; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fo);
        left_[n - 1 - i] *= g;
        right_[n - 1 - i] *= g;
    }
}

AudioClipPtr Track::ToClip(std::string name, bool stereo) const {
    const std::size_t n = frames();
    std::vector<std::int16_t> out(stereo ? n * 2 : n);
    auto q = [](float v) {
        // Non-finite samples become silence, since they have no meaningful integer value. Scaling
        // by 32767 keeps both signs symmetric and within 16 bits.
        v = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
        return static_cast<std::int16_t>(std::lround(v * 32767.f));
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (stereo) {
            out[2 * i] = q(left_[i]);
            out[2 * i + 1] = q(right_[i]);
        } else {
            // Averaging cannot exceed the louder channel: equal channels keep their level, and a
            // sound on one side only drops to half.
            out[i] = q(0.5f * (left_[i] + right_[i]));
        }
    }
    return AudioClip::FromInt16(std::move(name), stereo ? 2 : 1, sampleRate_, std::move(out));
}

// --- effects ---------------------------------------------------------------------------------------------

namespace {
// How long the effects ring on: a wrapping track's effect is first run over this much of the loop's end, so
// that its state at the loop's start is the one the end leaves.
constexpr double kEffectTail = 5.0;

// Runs `process(inL, inR, outL, outR)` over the track, adding the output to it.
template <class F>
void RunEffect(Track& t, F&& process) {
    const std::size_t n = t.frames();
    if (t.wraps()) {
        // This pass discards its output and keeps only the state left in `process`. A loop shorter
        // than the tail is run through once in full.
        const std::size_t warm = std::min(n, static_cast<std::size_t>(kEffectTail * t.sampleRate()));
        float wl = 0.f, wr = 0.f;
        for (std::size_t i = n - warm; i < n; ++i) process(t.left()[i], t.right()[i], wl, wr);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // The input is read before the output is added, so a frame never feeds itself.
        float wl = 0.f, wr = 0.f;
        process(t.left()[i], t.right()[i], wl, wr);
        t.left()[i] += wl;
        t.right()[i] += wr;
    }
}
}  // namespace

void Echo(Track& t, double delaySeconds, float feedback, float mix, float damp, bool pingPong) {
    // The ring buffer is exactly one delay long, 12000 cells for 0.25 s at 48 kHz. At least one
    // cell is needed for the index to be valid.
    const auto d = static_cast<std::size_t>(std::max(1.0, delaySeconds * t.sampleRate()));
    std::vector<float> bl(d, 0.f), br(d, 0.f);
    std::size_t pos = 0;
    OnePole fl, fr;
    fl.Set(damp, static_cast<float>(t.sampleRate()));
    fr.Set(damp, static_cast<float>(t.sampleRate()));
    // Staying below 1 makes the repeats die away instead of building up.
    feedback = std::clamp(feedback, 0.f, 0.95f);
    RunEffect(t, [&](float inL, float inR, float& outL, float& outR) {
        // These cells were written d frames ago, so they must be read before they are overwritten
        // below.
        const float el = bl[pos], er = br[pos];
        outL = el * mix;
        outR = er * mix;
        if (pingPong) {
            // The input enters on the left only, and each side feeds the other. With feedback 0.5
            // an impulse repeats at 0.7 left, 0.35 right, 0.175 left, before damping and mix. The
            // low-pass sits inside the loop, so each repeat is duller than the last.
            bl[pos] = fl.Low(0.5f * (inL + inR) * 0.7f + er * feedback);
            br[pos] = fr.Low(el * feedback);
        } else {
            bl[pos] = fl.Low(inL + el * feedback);
            br[pos] = fr.Low(inR + er * feedback);
        }
        pos = pos + 1 == d ? 0 : pos + 1;
    });
}

namespace {
// A feedback delay whose loop holds a one-pole low-pass, store_, so high frequencies die faster as
// `damp` rises. Feedback must stay below 1 for the ringing to fade.
class Comb {
public:
    explicit Comb(std::size_t n) : buf_(std::max<std::size_t>(n, 1), 0.f) {}
    float Process(float x, float feedback, float damp) {
        const float y = buf_[pos_];
        store_ = y * (1.f - damp) + store_ * damp;
        buf_[pos_] = x + store_ * feedback;
        pos_ = pos_ + 1 == buf_.size() ? 0 : pos_ + 1;
        return y;
    }

private:
    std::vector<float> buf_;
    std::size_t pos_ = 0;
    float store_ = 0.f;
};

// Spreads each input into a train of echoes without a long tail: an impulse of 1 comes out as -1
// at once, then 1, 0.5, 0.25 at multiples of the buffer length.
class Allpass {
public:
    explicit Allpass(std::size_t n) : buf_(std::max<std::size_t>(n, 1), 0.f) {}
    float Process(float x) {
        const float b = buf_[pos_];
        buf_[pos_] = x + b * 0.5f;
        pos_ = pos_ + 1 == buf_.size() ? 0 : pos_ + 1;
        return b - x;
    }

private:
    std::vector<float> buf_;
    std::size_t pos_ = 0;
};
}  // namespace

void Reverb(Track& t, float size, float damp, float wet) {
    // Delay lengths tuned at 44.1 kHz, scaled to the track's rate; the right channel is spread a little.
    const double k = t.sampleRate() / 44100.0;
    const std::size_t combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491};
    const std::size_t allpassLengths[] = {556, 441};
    const std::size_t spread = 23;
    std::vector<Comb> cl, cr;
    std::vector<Allpass> al, ar;
    for (std::size_t n : combLengths) {
        // Lengths are truncated to whole frames: at 48 kHz, 1116 becomes 1214 on the left and 1139
        // becomes 1239 on the right. Both sides receive the same mono input, so this difference is
        // what creates the width.
        cl.emplace_back(static_cast<std::size_t>(n * k));
        cr.emplace_back(static_cast<std::size_t>((n + spread) * k));
    }
    for (std::size_t n : allpassLengths) {
        al.emplace_back(static_cast<std::size_t>(n * k));
        ar.emplace_back(static_cast<std::size_t>((n + spread) * k));
    }
    // Gives 0.7 to 0.98, always below 1 so that the room decays.
    const float feedback = 0.7f + 0.28f * std::clamp(size, 0.f, 1.f);
    const float d = std::clamp(damp, 0.f, 1.f) * 0.4f;
    // Offsets the build-up in the combs: at feedback 0.98 a steady input grows 50-fold in each,
    // and six are summed.
    const float gain = 0.015f * wet;
    RunEffect(t, [&](float inL, float inR, float& outL, float& outR) {
        const float in = (inL + inR) * gain;
        float l = 0.f, r = 0.f;
        for (std::size_t i = 0; i < cl.size(); ++i) {
            l += cl[i].Process(in, feedback, d);
            r += cr[i].Process(in, feedback, d);
        }
        for (std::size_t i = 0; i < al.size(); ++i) {
            l = al[i].Process(l);
            r = ar[i].Process(r);
        }
        outL = l;
        outR = r;
    });
}

Track CrossfadeLoop(const Track& t, double loopSeconds, double fadeSeconds) {
    Track out(t.sampleRate(), loopSeconds, false);
    const std::size_t n = out.frames();
    const auto fade = std::min(static_cast<std::size_t>(fadeSeconds * t.sampleRate()), n);
    // The crossfade reads t up to frame n + fade: a 2 s loop with a 0.5 s fade at 48 kHz needs
    // 120000 frames.
    assert(t.frames() >= n + fade);
    for (std::size_t i = 0; i < n; ++i) {
        out.left()[i] = t.left()[i];
        out.right()[i] = t.right()[i];
    }
    // Equal-power crossfade: the loop's start fades in while what followed the loop point fades out, so that
    // playing sample n-1 then sample 0 is the same as playing t's samples n-1 and n.
    for (std::size_t i = 0; i < fade; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(fade);
        const float in = std::sin(x * static_cast<float>(kPi) / 2.f);
        const float outG = std::cos(x * static_cast<float>(kPi) / 2.f);
        out.left()[i] = t.left()[i] * in + t.left()[n + i] * outG;
        out.right()[i] = t.right()[i] * in + t.right()[n + i] * outG;
    }
    return out;
}

// --- sequencer -------------------------------------------------------------------------------------------

int StepSequencer::Steps(std::string_view pattern) {
    int n = 0;
    for (char c : pattern)
        if (c != ' ' && c != '|') ++n;
    return n;
}

void StepSequencer::Run(std::string_view pattern, int repeats, int firstStep,
                        const std::function<void(int, double, float)>& hit) const {
    const int len = Steps(pattern);
    for (int r = 0; r < repeats; ++r) {
        // Steps are absolute and times derive from them, so rounding does not pile up over
        // repeats: from step 16 with 16 steps per pattern, the third round starts at 48.
        int step = firstStep + r * len;
        for (char c : pattern) {
            if (c == ' ' || c == '|') continue;
            // Any character not matched below, '0' included, stays a rest but still takes up a
            // step, in agreement with Steps.
            float v = 0.f;
            if (c == 'x')
                v = 0.8f;
            else if (c == 'X')
                v = 1.f;
            else if (c == 'o')
                v = 0.4f;
            else if (c >= '1' && c <= '9')
                v = static_cast<float>(c - '0') / 9.f;
            if (v > 0.f) hit(step, TimeOf(step), v);
            ++step;
        }
    }
}

}  // namespace pl::synth
