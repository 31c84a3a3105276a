#include "scenes/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace pl::scenes {

namespace {

using namespace pl::synth;

constexpr int kMusicRate = 22050;
constexpr int kFxRate = 44100;
constexpr float kTwoPi = static_cast<float>(2.0 * kPi);

// Level targets (full scale 1): music peaks at -1 dBFS after a gentle saturation; effects leave headroom.
constexpr float kMusicPeak = 0.89f;
constexpr float kFxPeak = 0.7f;

// --- instruments -----------------------------------------------------------------------------------------
// Each renders one note or hit into a track at `at` seconds. Velocities are 0..1.

void Kick(Track& t, double at, float vel, float f0, float decay, float drop) {
    const auto sr = static_cast<float>(t.sampleRate());
    double ph = 0.0;
    t.Render(at, decay * 7.f, Pan(0.f), [&](float s) {
        const float f = f0 + drop * std::exp(-s * 38.f);
        ph += f / sr;
        const float body = std::sin(kTwoPi * static_cast<float>(ph)) * Perc(s, 0.0015f, decay);
        const float click = s < 0.003f ? (1.f - s / 0.003f) * 0.25f : 0.f;
        return vel * (body + click);
    });
}

void Snare(Track& t, Noise& rng, double at, float vel, float pan, float tone, float decay) {
    const auto sr = static_cast<float>(t.sampleRate());
    Svf hp;
    hp.Set(1400.f, 0.7f, sr);
    Svf bp;
    bp.Set(3800.f, 0.9f, sr);
    t.Render(at, decay * 6.f, Pan(pan), [&](float s) {
        const float body =
            (std::sin(kTwoPi * tone * s) + 0.5f * std::sin(kTwoPi * tone * 1.78f * s)) * Perc(s, 0.001f, 0.045f);
        const float n = rng.White();
        const float noise = (hp.High(n) * 0.8f + bp.Band(n) * 0.6f) * Perc(s, 0.0008f, decay);
        return vel * (0.55f * body + noise);
    });
}

void Hat(Track& t, Noise& rng, double at, float vel, float pan, float decay) {
    const auto sr = static_cast<float>(t.sampleRate());
    Svf hp;
    hp.Set(std::min(7500.f, sr * 0.4f), 0.8f, sr);
    t.Render(at, decay * 6.f, Pan(pan), [&](float s) { return vel * hp.High(rng.White()) * Perc(s, 0.0005f, decay); });
}

void Clap(Track& t, Noise& rng, double at, float vel, float pan) {
    const auto sr = static_cast<float>(t.sampleRate());
    Svf bp;
    bp.Set(1300.f, 1.1f, sr);
    t.Render(at, 0.45, Pan(pan), [&](float s) {
        float env = 0.f;
        for (float burst : {0.f, 0.011f, 0.023f})
            if (s >= burst) env += std::exp(-(s - burst) / 0.0045f) * 0.8f;
        if (s >= 0.023f) env += 0.7f * std::exp(-(s - 0.023f) / 0.085f);
        return vel * bp.Band(rng.White()) * env * 1.6f;
    });
}

// A metallic cymbal: six detuned squares (the classic analogue recipe), high-passed.
void Cymbal(Track& t, double at, float vel, float pan, float decay, float brightness) {
    const auto sr = static_cast<float>(t.sampleRate());
    static constexpr float kFreqs[] = {205.3f, 304.4f, 369.6f, 522.7f, 540.f, 800.f};
    Oscillator osc[6] = {Oscillator(Wave::Square, 0.1), Oscillator(Wave::Square, 0.3), Oscillator(Wave::Square, 0.7),
                         Oscillator(Wave::Square, 0.2), Oscillator(Wave::Square, 0.9), Oscillator(Wave::Square, 0.5)};
    Svf hp;
    hp.Set(std::min(brightness, sr * 0.42f), 0.9f, sr);
    Svf hp2;
    hp2.Set(std::min(brightness * 0.8f, sr * 0.42f), 0.7f, sr);
    t.Render(at, decay * 6.f, Pan(pan), [&](float s) {
        float m = 0.f;
        for (int i = 0; i < 6; ++i) m += osc[i].Next(kFreqs[i] * 1.7f, sr);
        return vel * 0.18f * hp2.High(hp.High(m)) * Perc(s, 0.0008f, decay);
    });
}

// Detuned saws through a soft low-pass: a warm or cold pad depending on the cut-off.
struct PadSound {
    float attack = 0.8f;
    float release = 1.4f;
    float cutoff = 1400.f;
    float detuneCents = 9.f;
    float gain = 0.12f;
    // Optional gain per frame of the track (sidechain pumping); null for none.
    const std::vector<float>* duck = nullptr;
};

void Pad(Track& t, Noise& rng, double at, double held, const std::vector<int>& notes, const PadSound& p) {
    const auto sr = static_cast<float>(t.sampleRate());
    const Adsr env{p.attack, 0.6f, 0.85f, p.release};
    const auto count = static_cast<float>(notes.size());
    for (std::size_t n = 0; n < notes.size(); ++n) {
        const float hz = NoteHz(static_cast<float>(notes[n]));
        const float d = std::exp2(p.detuneCents / 1200.f);
        Oscillator a(Wave::Saw, rng.Uniform()), b(Wave::Saw, rng.Uniform()), c(Wave::Saw, rng.Uniform());
        Svf lp;
        lp.Set(p.cutoff, 0.6f, sr);
        const float pan = count > 1 ? -0.6f + 1.2f * static_cast<float>(n) / (count - 1.f) : 0.f;
        const float lfoRate = 0.15f + 0.05f * static_cast<float>(n);
        int k = 0;
        std::int64_t frame = t.FrameAt(at);
        const auto frames = static_cast<std::int64_t>(t.frames());
        t.Render(at, held + p.release, Pan(pan), [&](float s) {
            if ((k++ & 31) == 0) lp.Set(p.cutoff * (1.f + 0.25f * std::sin(kTwoPi * lfoRate * s)), 0.6f, sr);
            const float v = a.Next(hz / d, sr) + b.Next(hz, sr) * 0.8f + c.Next(hz * d, sr);
            float g = env.At(s, static_cast<float>(held)) * p.gain;
            if (p.duck) g *= (*p.duck)[static_cast<std::size_t>(frame++ % frames)];
            return lp.Low(v) * g;
        });
    }
}

// Two-operator FM bell: glassy, with a bright attack that mellows.
void Bell(Track& t, double at, int midi, float vel, float pan, float decay, float ratio, float index) {
    const auto sr = static_cast<float>(t.sampleRate());
    const float hz = NoteHz(static_cast<float>(midi));
    double pc = 0.0, pm = 0.0;
    t.Render(at, decay * 6.f, Pan(pan), [&](float s) {
        pm += hz * ratio / sr;
        pc += hz / sr;
        const float i = index * std::exp(-s / (decay * 0.35f)) + 0.15f;
        const float m = std::sin(kTwoPi * static_cast<float>(pm));
        return vel * std::sin(kTwoPi * static_cast<float>(pc) + i * m) * Perc(s, 0.002f, decay);
    });
}

// Plucked saw: the filter opens at the attack and closes with the note.
void Pluck(Track& t, double at, int midi, float vel, float pan, float decay, float cutoff) {
    const auto sr = static_cast<float>(t.sampleRate());
    const float hz = NoteHz(static_cast<float>(midi));
    Oscillator o(Wave::Saw), o2(Wave::Square, 0.25);
    Svf lp;
    int k = 0;
    t.Render(at, decay * 5.f, Pan(pan), [&](float s) {
        if ((k++ & 15) == 0) lp.Set(300.f + cutoff * std::exp(-s / (decay * 0.5f)), 0.9f, sr);
        return vel * lp.Low(o.Next(hz, sr) * 0.7f + o2.Next(hz * 0.5f, sr) * 0.3f) * Perc(s, 0.002f, decay);
    });
}

// Saw bass with a sine sub an octave down and a plucky filter.
void Bass(Track& t, double at, double held, int midi, float vel, float cutoff, float envAmount) {
    const auto sr = static_cast<float>(t.sampleRate());
    const float hz = NoteHz(static_cast<float>(midi));
    const Adsr env{0.003f, 0.15f, 0.7f, 0.05f};
    Oscillator saw(Wave::Saw), sub(Wave::Sine);
    Svf lp;
    int k = 0;
    t.Render(at, held + env.release, Pan(0.f), [&](float s) {
        if ((k++ & 15) == 0) lp.Set(cutoff + envAmount * std::exp(-s / 0.06f), 0.9f, sr);
        const float v = lp.Low(saw.Next(hz, sr)) * 0.7f + sub.Next(hz * 0.5f, sr) * 0.6f;
        return vel * v * env.At(s, static_cast<float>(held));
    });
}

// A "reese": two saws detuned against each other, beating slowly, over a sine sub.
void Reese(Track& t, double at, double held, int midi, float vel) {
    const auto sr = static_cast<float>(t.sampleRate());
    const float hz = NoteHz(static_cast<float>(midi));
    const Adsr env{0.01f, 0.3f, 0.85f, 0.08f};
    Oscillator a(Wave::Saw, 0.0), b(Wave::Saw, 0.5), sub(Wave::Sine);
    Svf lp;
    int k = 0;
    t.Render(at, held + env.release, Pan(0.f), [&](float s) {
        if ((k++ & 31) == 0) lp.Set(380.f + 220.f * std::sin(kTwoPi * 0.9f * s), 1.1f, sr);
        const float v = lp.Low(a.Next(hz * 0.993f, sr) + b.Next(hz * 1.007f, sr)) * 0.45f + sub.Next(hz, sr) * 0.55f;
        return vel * v * env.At(s, static_cast<float>(held));
    });
}

// Square lead with delayed vibrato.
void Lead(Track& t, double at, double held, int midi, float vel, float pan, float cutoff) {
    const auto sr = static_cast<float>(t.sampleRate());
    const float hz = NoteHz(static_cast<float>(midi));
    const Adsr env{0.005f, 0.12f, 0.6f, 0.1f};
    Oscillator o(Wave::Square);
    o.pulseWidth = 0.3f;
    Svf lp;
    lp.Set(cutoff, 0.8f, sr);
    t.Render(at, held + env.release, Pan(pan), [&](float s) {
        const float vib = s > 0.15f ? 1.f + 0.006f * std::sin(kTwoPi * 5.5f * s) : 1.f;
        return vel * lp.Low(o.Next(hz * vib, sr)) * env.At(s, static_cast<float>(held));
    });
}

// Master: saturate gently, then bring the peak to the target.
AudioClipPtr Master(Track& t, std::string_view name, bool stereo, float drive, float peak) {
    t.Normalize(1.f);
    if (drive > 0.f) t.SoftClip(drive);
    t.Normalize(peak);
    return t.ToClip(std::string(name), stereo);
}

// --- music -----------------------------------------------------------------------------------------------

// Tempo and length of a piece: every piece is `bars` bars of four beats, stereo, at kMusicRate.
struct Form {
    float bpm;
    int bars;
    [[nodiscard]] double seconds() const { return StepSequencer(bpm, 4).barSeconds() * bars; }
    // The frames of a track of this length (as Track rounds them).
    [[nodiscard]] std::size_t frames() const {
        return static_cast<std::size_t>(std::max(0.0, std::round(seconds() * kMusicRate)));
    }
};
constexpr Form kColdline{84.f, 8};
constexpr Form kAbyss2{128.f, 16};
constexpr Form kAmenBreak{106.f, 8};

// "Coldline": 84 bpm, A minor; a cold pad (Am9, Fmaj9, Dm9, Em7, two bars each), an FM bell melody with echo, a
// quiet plucked arpeggio, a soft kick, rim and hats, and a sine bass. 8 bars, 22.9 s.
AudioClipPtr MakeColdline() {
    const StepSequencer seq(kColdline.bpm, 4);
    const int bars = kColdline.bars;
    const double bar = seq.barSeconds();
    Noise rng(0xC01D);
    Track mix(kMusicRate, bar * bars, true);
    Track pads(kMusicRate, bar * bars, true);
    Track bells(kMusicRate, bar * bars, true);

    const std::vector<std::vector<int>> chords = {
        {60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
    const int roots[] = {45, 41, 38, 40};
    PadSound pad;
    pad.attack = 1.2f;
    pad.release = 1.8f;
    pad.cutoff = 1100.f;
    pad.gain = 0.09f;
    for (int c = 0; c < 4; ++c) {
        const double at = c * 2 * bar;
        Pad(pads, rng, at, 2 * bar - 0.3, chords[static_cast<std::size_t>(c)], pad);
        // Sine bass: the root, held for the two bars with a push on bar 2.
        Bass(mix, at, bar - 0.05, roots[c], 0.5f, 180.f, 200.f);
        Bass(mix, at + bar, bar * 0.5 - 0.05, roots[c], 0.45f, 180.f, 200.f);
        Bass(mix, at + bar * 1.5, bar * 0.5 - 0.05, roots[c] + 7, 0.4f, 180.f, 200.f);
        // Arpeggio of the chord, up and down in eighths, quiet, alternating sides.
        const std::vector<int>& ch = chords[static_cast<std::size_t>(c)];
        const int order[] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int i = 0; i < 16; ++i) {
            const int note = ch[static_cast<std::size_t>(order[i % 8])] + 12;
            Pluck(bells, at + i * seq.stepSeconds() * 2, note, 0.07f + 0.03f * (i % 2 == 0), (i % 2) ? 0.5f : -0.5f,
                  0.22f, 1400.f);
        }
    }
    // Melody (eighth index, MIDI note, length in eighths).
    struct Note {
        int eighth, midi, len;
    };
    const Note melody[] = {{0, 76, 3},  {3, 79, 3},  {6, 81, 2},  {8, 83, 3},  {11, 81, 3}, {14, 79, 2},
                           {16, 81, 3}, {19, 79, 3}, {22, 76, 2}, {24, 72, 4}, {28, 76, 2}, {30, 79, 2},
                           {32, 77, 3}, {35, 76, 3}, {38, 74, 2}, {40, 76, 3}, {43, 81, 3}, {46, 84, 2},
                           {48, 83, 3}, {51, 79, 3}, {54, 76, 2}, {56, 74, 4}, {60, 76, 4}};
    for (const Note& n : melody)
        Bell(bells, n.eighth * seq.stepSeconds() * 2, n.midi, 0.22f, 0.15f, 0.35f + 0.1f * n.len, 3.f, 1.4f);
    Echo(bells, seq.stepSeconds() * 3, 0.42f, 0.45f, 2600.f, true);
    pads.Mix(bells, 0.0, 1.f);
    Reverb(pads, 0.8f, 0.55f, 0.8f);

    // Beat: soft kick, rim on 2 and 4, hats in eighths (ghosts on the off-beats).
    seq.Run("x.........x..... x.........x.x...", bars / 2, 0,
            [&](int, double at, float v) { Kick(mix, at, 0.55f * v, 48.f, 0.22f, 90.f); });
    seq.Run("....x.......x...", bars, 0,
            [&](int, double at, float v) { Snare(mix, rng, at, 0.18f * v, 0.1f, 320.f, 0.05f); });
    seq.Run("x.o.x.o.x.o.x.oo", bars, 0, [&](int, double at, float v) { Hat(mix, rng, at, 0.07f * v, -0.3f, 0.025f); });

    mix.Mix(pads, 0.0, 1.f);
    return Master(mix, "Coldline", true, 1.2f, kMusicPeak);
}

// "Abyss2": 128 bpm, E minor (Em, C, G, D, a bar each); four-on-the-floor kick, claps, open hats on the
// off-beats, a rolling 16th bass, a pumping pad; the second half adds a square arpeggio lead. 16 bars, 30 s.
AudioClipPtr MakeAbyss2() {
    const StepSequencer seq(kAbyss2.bpm, 4);
    const int bars = kAbyss2.bars;
    const double bar = seq.barSeconds();
    const double beat = seq.beatSeconds();
    Noise rng(0xAB55);
    Track mix(kMusicRate, bar * bars, true);
    Track pads(kMusicRate, bar * bars, true);
    Track lead(kMusicRate, bar * bars, true);

    const std::vector<std::vector<int>> chords = {{55, 59, 64}, {55, 60, 64}, {55, 59, 62}, {54, 57, 62}};
    const int roots[] = {28, 24, 31, 26};  // E1, C1, G1, D1 (played an octave up)
    PadSound pad;
    pad.attack = 0.05f;
    pad.release = 0.3f;
    pad.cutoff = 1800.f;
    pad.gain = 0.075f;
    std::vector<float> duck(pads.frames());
    for (std::size_t i = 0; i < duck.size(); ++i) {
        const double sinceKick = std::fmod(static_cast<double>(i) / kMusicRate, beat);
        duck[i] = 1.f - 0.7f * std::exp(-static_cast<float>(sinceKick) / 0.09f);
    }
    pad.duck = &duck;
    for (int b = 0; b < bars; ++b) {
        const int c = b % 4;
        const double at = b * bar;
        Pad(pads, rng, at, bar - 0.05, chords[static_cast<std::size_t>(c)], pad);
        // Rolling bass: the three 16ths after each kick, root, octave, root.
        for (int q = 0; q < 4; ++q) {
            const double beatAt = at + q * beat;
            const int r = roots[c] + 12;
            Bass(mix, beatAt + seq.stepSeconds(), seq.stepSeconds() * 0.7, r, 0.42f, 260.f, 1400.f);
            Bass(mix, beatAt + seq.stepSeconds() * 2, seq.stepSeconds() * 0.7, r + 12, 0.34f, 260.f, 1600.f);
            Bass(mix, beatAt + seq.stepSeconds() * 3, seq.stepSeconds() * 0.7, r, 0.38f, 260.f, 1200.f);
        }
        if (b >= 8) {
            // Arpeggio lead: chord tones two octaves up, in 16ths, with a pattern that turns every two bars.
            const std::vector<int>& ch = chords[static_cast<std::size_t>(c)];
            const int up[] = {0, 1, 2, 1, 0, 1, 2, 3};
            for (int s = 0; s < 16; ++s) {
                const int idx = up[(s + (b % 2) * 3) % 8];
                const int note = (idx < 3 ? ch[static_cast<std::size_t>(idx)] : ch[0] + 12) + 12;
                Lead(lead, at + s * seq.stepSeconds(), seq.stepSeconds() * 0.55, note, s % 4 == 0 ? 0.2f : 0.14f,
                     (s % 2) ? 0.35f : -0.35f, 2400.f);
            }
        }
    }
    // A hook on top in bars 5-8 and 13-16: a few long bell notes.
    const int hook[] = {83, 84, 86, 81};  // B5, C6, D6, A5 over Em, C, G, D
    for (int half : {4, 12})
        for (int i = 0; i < 4; ++i) Bell(lead, (half + i) * bar, hook[i], 0.2f, 0.f, 0.6f, 2.f, 1.6f);
    Echo(lead, beat * 0.75, 0.35f, 0.35f, 3000.f, true);
    pads.Mix(lead, 0.0, 1.f);
    Reverb(pads, 0.55f, 0.5f, 0.45f);

    seq.Run("x...x...x...x...", bars, 0, [&](int, double at, float v) { Kick(mix, at, 0.9f * v, 52.f, 0.16f, 140.f); });
    seq.Run("....x.......x...", bars, 0, [&](int, double at, float v) { Clap(mix, rng, at, 0.42f * v, 0.05f); });
    seq.Run("..x...x...x...x.", bars, 0, [&](int, double at, float v) { Hat(mix, rng, at, 0.2f * v, 0.25f, 0.07f); });
    seq.Run("o.o.o.o.o.o.o.oo", bars, 0, [&](int, double at, float v) { Hat(mix, rng, at, 0.13f * v, -0.3f, 0.018f); });
    // Snare fill on the last beat of every fourth bar; a cymbal at the start of each eight bars.
    for (int b = 3; b < bars; b += 4)
        seq.Run("xxxx", 1, b * 16 + 12, [&](int s, double at, float) {
            Snare(mix, rng, at, 0.18f + 0.05f * static_cast<float>(s % 4), 0.f, 240.f, 0.08f);
        });
    for (int b = 0; b < bars; b += 8) Cymbal(mix, b * bar, 0.55f, 0.2f, 0.6f, 6000.f);

    mix.Mix(pads, 0.0, 1.f);
    return Master(mix, "Abyss2", true, 1.3f, kMusicPeak);
}

// "amen-break-pattern-for-breakcore_106bpm_B_minor": a four-bar break in the style of the classic funk break
// (kick, snare with ghost notes, ride in eighths), cut into 16th slices and rearranged: straight bars, chopped
// bars with stutters, and a rising snare roll at the end; under it a reese bass (Bm, G, D, F#) and a dark pad.
// 8 bars at 106 bpm, 18.1 s.
AudioClipPtr MakeAmenBreak() {
    const StepSequencer seq(kAmenBreak.bpm, 4);
    const int bars = kAmenBreak.bars;
    const double bar = seq.barSeconds();
    const double step = seq.stepSeconds();
    Noise rng(0xA3E7);

    // The break itself, four bars, not wrapping (slices are cut from it).
    Track brk(kMusicRate, bar * 4 + 0.5, false);
    const char* kicks[] = {"x.x.......xx....", "x.x.......xx....", "x.x.......x.....", "..x.......x....."};
    const char* snares[] = {"....X..x.x.oX..x", "....X..x.x.oX..x", "....X..x.x....X.", ".X..X..x.x....X."};
    for (int b = 0; b < 4; ++b) {
        seq.Run(kicks[b], 1, b * 16, [&](int, double at, float v) { Kick(brk, at, 1.f * v, 55.f, 0.13f, 110.f); });
        seq.Run(snares[b], 1, b * 16,
                [&](int, double at, float v) { Snare(brk, rng, at, 0.7f * v, 0.f, 200.f, 0.075f); });
        seq.Run("x.x.x.x.x.x.x.x.", 1, b * 16, [&](int s, double at, float v) {
            Cymbal(brk, at, (s % 4 == 0 ? 1.2f : 0.9f) * v, 0.15f, 0.16f, 3200.f);
        });
    }
    Cymbal(brk, 3 * bar + 10 * step, 1.4f, -0.2f, 0.5f, 3000.f);

    // Arrangement, in 16th steps: which slice of the break each step plays, and at which pitch.
    struct Slice {
        int src;      // slice index into the break
        double frac;  // 1 = a 16th, 0.5 = a 32nd (a stutter plays two halves)
        float pitch;
        float gain;
    };
    std::vector<std::vector<Slice>> steps(static_cast<std::size_t>(bars * 16));
    for (int s = 0; s < bars * 16; ++s) steps[static_cast<std::size_t>(s)] = {{s % 64, 1.0, 1.f, 1.f}};
    Noise chop(0xB00B);
    auto chopBar = [&](int b, float amount) {
        for (int s = 0; s < 16; ++s) {
            if (chop.Uniform() >= amount) continue;
            const int out = b * 16 + s;
            const int pick = static_cast<int>(chop.Uniform() * 64.f) % 64;
            if (chop.Uniform() < 0.45f)
                steps[static_cast<std::size_t>(out)] = {{pick, 0.5, 1.f, 1.f}, {pick, 0.5, 1.f, 0.8f}};
            else
                steps[static_cast<std::size_t>(out)] = {{pick, 1.0, chop.Uniform() < 0.25f ? 1.5f : 1.f, 1.f}};
        }
    };
    chopBar(2, 0.35f);
    chopBar(3, 0.5f);
    chopBar(5, 0.3f);
    chopBar(6, 0.55f);
    // Bar 8: two beats of chops, then a snare roll in 32nds rising in pitch and level.
    chopBar(7, 0.5f);
    for (int s = 8; s < 16; ++s) {
        const float k = static_cast<float>(s - 8) / 8.f;
        steps[static_cast<std::size_t>(7 * 16 + s)] = {{4, 0.5, 1.f + 0.6f * k, 0.6f + 0.4f * k},
                                                       {4, 0.5, 1.05f + 0.6f * k, 0.65f + 0.4f * k}};
    }

    Track mix(kMusicRate, bar * bars, true);
    const auto sliceFrames = static_cast<double>(step * kMusicRate);
    const auto fade = static_cast<std::int64_t>(0.0015 * kMusicRate);
    for (int s = 0; s < bars * 16; ++s) {
        double offset = 0.0;  // in 16ths within the output step
        for (const Slice& sl : steps[static_cast<std::size_t>(s)]) {
            const auto outStart = mix.FrameAt((s + offset) * step);
            const auto len = static_cast<std::int64_t>(sliceFrames * sl.frac);
            const double srcStart = sl.src * sliceFrames;
            for (std::int64_t i = 0; i < len; ++i) {
                const double pos = srcStart + static_cast<double>(i) * sl.pitch;
                const auto i0 = static_cast<std::size_t>(pos);
                if (i0 + 1 >= brk.frames()) break;
                const auto f = static_cast<float>(pos - static_cast<double>(i0));
                float g = sl.gain;
                if (i < fade) g *= static_cast<float>(i) / static_cast<float>(fade);
                if (len - i < fade) g *= static_cast<float>(len - i) / static_cast<float>(fade);
                mix.Add(outStart + i, g * (brk.left()[i0] * (1.f - f) + brk.left()[i0 + 1] * f),
                        g * (brk.right()[i0] * (1.f - f) + brk.right()[i0 + 1] * f));
            }
            offset += sl.frac;
        }
    }

    // Bass and pad: Bm, G, D, F# (a bar each, twice). B minor: B1 = 35.
    Track pads(kMusicRate, bar * bars, true);
    const int roots[] = {35, 31, 38, 30};
    const std::vector<std::vector<int>> chords = {{59, 62, 66}, {59, 62, 67}, {57, 62, 66}, {58, 61, 66}};
    PadSound pad;
    pad.attack = 0.4f;
    pad.release = 0.8f;
    pad.cutoff = 900.f;
    pad.gain = 0.07f;
    for (int b = 0; b < bars; ++b) {
        const int c = b % 4;
        const double at = b * bar;
        Reese(mix, at, step * 6 - 0.02, roots[c], 0.55f);
        Reese(mix, at + step * 6, step * 4 - 0.02, roots[c], 0.5f);
        Reese(mix, at + step * 10, step * 6 - 0.02, c == 3 ? roots[c] + 12 : roots[c], 0.5f);
        Pad(pads, rng, at, bar - 0.1, chords[static_cast<std::size_t>(c)], pad);
    }
    // A lonely bell over the second half: F#, D, B, C#.
    const int bell[] = {78, 74, 71, 73};
    for (int i = 0; i < 4; ++i) Bell(pads, (4 + i) * bar + step * 2, bell[i], 0.12f, 0.3f, 0.9f, 3.5f, 1.2f);
    Reverb(pads, 0.8f, 0.5f, 0.8f);
    mix.Mix(pads, 0.0, 1.f);
    return Master(mix, "amen-break-pattern-for-breakcore_106bpm_B_minor", true, 1.6f, kMusicPeak);
}

// --- effects of the audio service ------------------------------------------------------------------------

AudioClipPtr MakeCoinPickup() {
    Track t(kFxRate, 0.6, false);
    const auto sr = static_cast<float>(kFxRate);
    // B5 then E6: the first note is cut short by the second.
    const float notes[] = {NoteHz(83.f), NoteHz(88.f)};
    const double starts[] = {0.0, 0.07};
    const double lengths[] = {0.07, 0.5};
    for (int n = 0; n < 2; ++n) {
        Oscillator sq(Wave::Square), sine(Wave::Sine);
        Svf lp;
        lp.Set(6000.f, 0.7f, sr);
        const auto len = static_cast<float>(lengths[n]);
        t.Render(starts[n], lengths[n], Pan(0.f), [&](float s) {
            float env = Perc(s, 0.002f, n == 0 ? 0.1f : 0.16f);
            if (s > len - 0.004f) env *= std::max(0.f, (len - s) / 0.004f);
            return env * (lp.Low(sq.Next(notes[n], sr)) * 0.35f + sine.Next(notes[n] * 2.f, sr) * 0.25f);
        });
    }
    t.Fade(0.0, 0.05);
    return Master(t, "coinPickup", false, 0.f, kFxPeak);
}

AudioClipPtr MakeBird() {
    Track t(kFxRate, 1.0, false);
    const auto sr = static_cast<float>(kFxRate);
    Noise rng(0xB12D);
    // Three quick chirps, each an arc of pitch with a trill.
    const double chirps[] = {0.0, 0.12, 0.23, 0.36};
    const float tops[] = {4300.f, 4800.f, 4100.f, 5200.f};
    for (int i = 0; i < 4; ++i) {
        const float dur = 0.065f + 0.015f * static_cast<float>(i % 2);
        double ph = 0.0;
        t.Render(chirps[i], dur, Pan(0.f), [&](float s) {
            const float x = s / dur;
            const float f = 2600.f + (tops[i] - 2600.f) * std::sin(static_cast<float>(kPi) * x) +
                            180.f * std::sin(kTwoPi * 65.f * s);
            ph += f / sr;
            const float env = std::pow(std::sin(static_cast<float>(kPi) * x), 2.f);
            return 0.5f * env * std::sin(kTwoPi * static_cast<float>(ph));
        });
    }
    // Wing flutter: soft band-passed noise flaps at 16 Hz, dying away.
    Svf bp;
    bp.Set(750.f, 1.0f, sr);
    t.Render(0.5, 0.48, Pan(0.f), [&](float s) {
        const float flap = std::fmod(s, 1.f / 16.f);
        const float env = Perc(flap, 0.004f, 0.012f) * std::exp(-s / 0.18f);
        return 0.9f * env * bp.Band(rng.White());
    });
    t.Fade(0.002, 0.05);
    return Master(t, "bird", false, 0.f, 0.6f);
}

// A mechanical click: a noise tick, a metal ping and a body thunk.
void ShutterClick(Track& t, Noise& rng, double at, float vel, float ping, float tick, float thunk) {
    const auto sr = static_cast<float>(t.sampleRate());
    Svf bp;
    bp.Set(tick, 1.5f, sr);
    t.Render(at, 0.06, Pan(0.f), [&](float s) {
        const float n = bp.Band(rng.White()) * Perc(s, 0.0002f, 0.0025f) * 1.6f;
        const float p = std::sin(kTwoPi * ping * s) * Perc(s, 0.0004f, 0.01f) * 0.45f;
        const float b = std::sin(kTwoPi * thunk * s) * Perc(s, 0.001f, 0.015f) * 0.5f;
        return vel * (n + p + b);
    });
}

AudioClipPtr MakeCamera() {
    Track t(kFxRate, 0.26, false);
    const auto sr = static_cast<float>(kFxRate);
    Noise rng(0xCA3E);
    ShutterClick(t, rng, 0.0, 1.f, 2300.f, 3500.f, 180.f);
    // The shutter travelling between the two clicks: a faint whirr.
    Svf bp;
    bp.Set(5200.f, 3.f, sr);
    t.Render(0.012, 0.07, Pan(0.f),
             [&](float s) { return 0.12f * bp.Band(rng.White()) * std::sin(static_cast<float>(kPi) * s / 0.07f); });
    ShutterClick(t, rng, 0.085, 0.7f, 1700.f, 2500.f, 140.f);
    t.Fade(0.0, 0.03);
    return Master(t, "camera-13695", false, 0.f, kFxPeak);
}

AudioClipPtr MakeFingerSnap() {
    Track t(kFxRate, 0.2, false);
    const auto sr = static_cast<float>(kFxRate);
    Noise rng(0x5A4B);
    Svf friction, crack, air;
    friction.Set(4000.f, 0.8f, sr);
    crack.Set(2600.f, 1.2f, sr);
    air.Set(6000.f, 0.7f, sr);
    const float snapAt = 0.006f;
    t.Render(0.0, 0.2, Pan(0.f), [&](float s) {
        const float n = rng.White();
        float v = 0.f;
        if (s < snapAt) v += friction.Band(n) * 0.08f * (s / snapAt);
        const float u = s - snapAt;
        if (u >= 0.f) {
            v += crack.Band(n) * Perc(u, 0.0002f, 0.006f) * 1.4f;
            v += air.High(n) * Perc(u, 0.0001f, 0.003f) * 0.5f;
            const float f = 900.f + 400.f * std::exp(-u / 0.005f);
            v += std::sin(kTwoPi * f * u) * Perc(u, 0.0005f, 0.018f) * 0.35f;
            v += std::sin(kTwoPi * 240.f * u) * Perc(u, 0.001f, 0.014f) * 0.3f;
        }
        return v;
    });
    Reverb(t, 0.2f, 0.7f, 0.25f);
    t.Fade(0.0, 0.04);
    return Master(t, "short-finger-snap-one-shot", false, 0.f, 0.75f);
}

AudioClipPtr MakeHurt() {
    // A short "oof": a voiced burst (glottal saw with jitter) through three formants that glide from an open
    // "uh" towards a closed "oo", with a breathy onset.
    const double dur = 0.42;
    Track t(kFxRate, dur + 0.05, false);
    const auto sr = static_cast<float>(kFxRate);
    Noise rng(0x0F0F);
    Oscillator glottis(Wave::Saw);
    OnePole tilt;
    tilt.Set(1800.f, sr);
    OnePole jitterLp;
    jitterLp.Set(30.f, sr);
    Svf f1, f2, f3;
    int k = 0;
    t.Render(0.0, dur, Pan(0.f), [&](float s) {
        const float x = s / static_cast<float>(dur);
        if ((k++ & 7) == 0) {
            const float glide = std::min(1.f, x * 1.6f);
            f1.Set(680.f + (360.f - 680.f) * glide, 5.f, sr);
            f2.Set(1180.f + (880.f - 1180.f) * glide, 7.f, sr);
            f3.Set(2550.f + (2350.f - 2550.f) * glide, 9.f, sr);
        }
        const float jitter = 1.f + 0.3f * jitterLp.Low(rng.White());
        const float f0 = (118.f + 78.f * std::exp(-s / 0.09f)) * jitter;
        const float voiced = tilt.Low(glottis.Next(f0, sr));
        const float breath = rng.White() * (0.05f + 0.25f * std::exp(-s / 0.025f));
        const float src = voiced + breath;
        const float v = f1.Band(src) * 1.f + f2.Band(src) * 0.55f + f3.Band(src) * 0.22f;
        float env = s < 0.018f ? s / 0.018f : 1.f;
        if (x > 0.35f) env *= std::exp(-(x - 0.35f) * 5.f) * (1.f - x) / 0.65f;
        return v * env;
    });
    t.Fade(0.004, 0.03);
    return Master(t, "young-man-being-hurt-95628", false, 0.f, kFxPeak);
}

AudioClipPtr MakeGameOver() {
    // Descending: G4, F#4, F4, then a long E4 with a widening vibrato over a soft E minor chord.
    Track t(kFxRate, 2.6, false);
    const auto sr = static_cast<float>(kFxRate);
    struct N {
        double at, len;
        int midi;
    };
    const N notes[] = {{0.0, 0.26, 67}, {0.3, 0.26, 66}, {0.6, 0.26, 65}, {0.9, 1.1, 64}};
    for (const N& n : notes) {
        Oscillator sq(Wave::Square), tri(Wave::Triangle);
        Svf lp;
        lp.Set(2200.f, 0.7f, sr);
        const Adsr env{0.01f, 0.15f, 0.75f, 0.25f};
        const float hz = NoteHz(static_cast<float>(n.midi));
        const bool last = n.midi == 64;
        t.Render(n.at, n.len + env.release, Pan(0.f), [&](float s) {
            const float depth = last ? std::min(1.f, s / 0.6f) * 0.018f : 0.f;
            const float f = hz * (1.f + depth * std::sin(kTwoPi * 5.5f * s));
            const float v = lp.Low(sq.Next(f, sr)) * 0.25f + tri.Next(f, sr) * 0.35f;
            return v * env.At(s, static_cast<float>(n.len));
        });
    }
    Noise rng(0x6A3E);
    PadSound pad;
    pad.attack = 0.3f;
    pad.release = 0.8f;
    pad.cutoff = 700.f;
    pad.gain = 0.08f;
    Pad(t, rng, 0.9, 0.9, {40, 52, 55, 59}, pad);
    Reverb(t, 0.6f, 0.5f, 0.5f);
    t.Fade(0.0, 0.3);
    return Master(t, "GameOver", false, 0.f, kFxPeak);
}

// --- sounds of single objects ----------------------------------------------------------------------------

AudioClipPtr MakeSledLoop() {
    // Board on snow: a low rumble (brown noise, low-passed) and a crisp hiss (band-passed white noise) with slow
    // swells; made longer than the loop and crossfaded at the loop point.
    const double loop = 2.0, fade = 0.3;
    Track t(kFxRate, loop + fade, false);
    const auto sr = static_cast<float>(kFxRate);
    Noise rng(0x51ED);
    Svf low, hiss;
    low.Set(650.f, 0.6f, sr);
    hiss.Set(2600.f, 0.8f, sr);
    OnePole wobble;
    wobble.Set(3.f, sr);
    t.Render(0.0, loop + fade, Pan(0.f), [&](float s) {
        const float swell = 1.f + 0.25f * std::sin(kTwoPi * 1.5f * s) + 3.f * wobble.Low(rng.White());
        const float r = low.Low(rng.Brown()) * 1.2f;
        const float h = hiss.Band(rng.White()) * 0.35f;
        return (r + h) * swell;
    });
    Track looped = CrossfadeLoop(t, loop, fade);
    return Master(looped, "SledLoop", false, 0.f, kFxPeak);
}

AudioClipPtr MakeImpulse() {
    // A whoosh: noise through a band-pass that sweeps up and back down, swelling in and dying away, with a soft
    // low push under it.
    const double dur = 0.7;
    Track t(kFxRate, dur, false);
    const auto sr = static_cast<float>(kFxRate);
    Noise rng(0x1A9E);
    Svf bp;
    int k = 0;
    t.Render(0.0, dur, Pan(0.f), [&](float s) {
        const float x = s / static_cast<float>(dur);
        if ((k++ & 15) == 0) {
            const float sweep = x < 0.35f ? x / 0.35f : 1.f - (x - 0.35f) / 0.65f * 0.75f;
            bp.Set(250.f + 2200.f * sweep * sweep, 1.3f, sr);
        }
        const float env = x < 0.3f ? (x / 0.3f) * (x / 0.3f) : std::exp(-(x - 0.3f) * 6.f);
        const float push = std::sin(kTwoPi * (95.f - 30.f * x) * s) * Perc(s - 0.15f, 0.03f, 0.09f) * 0.35f;
        return bp.Band(rng.White()) * env + push;
    });
    t.Fade(0.005, 0.05);
    return Master(t, "Impulse", false, 0.f, kFxPeak);
}

AudioClipPtr MakePurchase() {
    // Cash register: the drawer's clack, a bright bell "ching" (two struck bells), and a rattle of coins.
    Track t(kFxRate, 1.2, false);
    Noise rng(0xCA54);
    ShutterClick(t, rng, 0.0, 0.8f, 1500.f, 1800.f, 120.f);
    struct Partial {
        float ratio, gain;
    };
    const Partial partials[] = {{1.f, 1.f}, {2.f, 0.45f}, {2.76f, 0.3f}, {4.07f, 0.18f}, {5.4f, 0.12f}};
    for (auto [at, base, gain] : {std::tuple{0.05, 1568.f, 0.6f}, std::tuple{0.12, 2093.f, 0.45f}}) {
        t.Render(at, 1.2, Pan(0.f), [&, base = base, gain = gain](float s) {
            float v = 0.f;
            for (const Partial& p : partials)
                v += p.gain * std::sin(kTwoPi * base * p.ratio * s) * Perc(s, 0.001f, 0.35f / std::sqrt(p.ratio));
            return gain * v;
        });
    }
    for (int i = 0; i < 7; ++i) {
        const double at = 0.08 + 0.3 * rng.Uniform();
        const float f = 3800.f + 2500.f * rng.Uniform();
        t.Render(at, 0.05, Pan(0.f),
                 [&](float s) { return 0.12f * std::sin(kTwoPi * f * s) * Perc(s, 0.0005f, 0.008f); });
    }
    t.Fade(0.0, 0.15);
    return Master(t, "Purchase", false, 0.f, kFxPeak);
}

AudioClipPtr MakeLevelUp() {
    // A rising major arpeggio (C5 E5 G5 C6 E6 G6) into a held C major shimmer, with a short echo.
    Track t(kFxRate, 1.4, false);
    const auto sr = static_cast<float>(kFxRate);
    const int arp[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i) {
        Oscillator sq(Wave::Square), saw(Wave::Saw);
        sq.pulseWidth = 0.25f;
        Svf lp;
        lp.Set(4500.f, 0.7f, sr);
        const float hz = NoteHz(static_cast<float>(arp[i]));
        t.Render(i * 0.065, 0.5, Pan(0.f), [&](float s) {
            return lp.Low(sq.Next(hz, sr) * 0.6f + saw.Next(hz, sr) * 0.4f) * Perc(s, 0.003f, 0.12f) * 0.3f;
        });
    }
    for (int midi : {84, 88, 91, 96}) {
        const float hz = NoteHz(static_cast<float>(midi));
        Oscillator tri(Wave::Triangle);
        const Adsr env{0.02f, 0.2f, 0.6f, 0.4f};
        t.Render(0.39, 0.85, Pan(0.f), [&](float s) {
            const float f = hz * (1.f + 0.004f * std::sin(kTwoPi * 6.f * s));
            return tri.Next(f, sr) * env.At(s, 0.4f) * 0.12f;
        });
    }
    Echo(t, 0.09, 0.3f, 0.3f, 5000.f, false);
    t.Fade(0.0, 0.1);
    return Master(t, "LevelUp", false, 0.f, kFxPeak);
}

AudioClipPtr MakeSnap() {
    // A UI click: a tiny high blip on a noise tick.
    Track t(kFxRate, 0.06, false);
    const auto sr = static_cast<float>(kFxRate);
    Noise rng(0x5AA9);
    Svf hp;
    hp.Set(3000.f, 0.7f, sr);
    t.Render(0.0, 0.06, Pan(0.f), [&](float s) {
        return std::sin(kTwoPi * 2200.f * s) * Perc(s, 0.0003f, 0.006f) * 0.6f +
               hp.High(rng.White()) * Perc(s, 0.0001f, 0.0015f) * 0.5f +
               std::sin(kTwoPi * 900.f * s) * Perc(s, 0.0005f, 0.01f) * 0.3f;
    });
    t.Fade(0.0, 0.01);
    return Master(t, "Snap", false, 0.f, 0.55f);
}

AudioClipPtr MakeDialogueBlip() {
    // A voice blip: a short pulse tone with a falling pitch through two vowel formants.
    const double dur = 0.08;
    Track t(kFxRate, dur, false);
    const auto sr = static_cast<float>(kFxRate);
    Oscillator sq(Wave::Square);
    sq.pulseWidth = 0.35f;
    Svf fa, fb;
    fa.Set(900.f, 3.f, sr);
    fb.Set(1800.f, 4.f, sr);
    t.Render(0.0, dur, Pan(0.f), [&](float s) {
        const float x = s / static_cast<float>(dur);
        const float f = 520.f - 60.f * x;
        const float v = sq.Next(f, sr);
        const float shaped = fa.Band(v) * 0.8f + fb.Band(v) * 0.5f + v * 0.15f;
        const float env = std::sin(static_cast<float>(kPi) * std::min(1.f, x * 1.05f)) * (x < 0.05f ? x / 0.05f : 1.f);
        return shaped * env;
    });
    return Master(t, "DialogueBlip", false, 0.f, 0.5f);
}

// --- catalogue -------------------------------------------------------------------------------------------

struct Recipe {
    SoundBank::Entry entry;
    AudioClipPtr (*make)();
    Form form{0.f, 0};  // music only
};

const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        {{"Coldline", SoundBank::Kind::Music, true}, MakeColdline, kColdline},
        {{"Abyss2", SoundBank::Kind::Music, true}, MakeAbyss2, kAbyss2},
        {{"amen-break-pattern-for-breakcore_106bpm_B_minor", SoundBank::Kind::Music, true}, MakeAmenBreak, kAmenBreak},
        {{"coinPickup", SoundBank::Kind::Effect, false}, MakeCoinPickup},
        {{"bird", SoundBank::Kind::Effect, false}, MakeBird},
        {{"camera-13695", SoundBank::Kind::Effect, false}, MakeCamera},
        {{"short-finger-snap-one-shot", SoundBank::Kind::Effect, false}, MakeFingerSnap},
        {{"young-man-being-hurt-95628", SoundBank::Kind::Effect, false}, MakeHurt},
        {{"GameOver", SoundBank::Kind::Effect, false}, MakeGameOver},
        {{"SledLoop", SoundBank::Kind::ObjectSound, true}, MakeSledLoop},
        {{"Impulse", SoundBank::Kind::ObjectSound, false}, MakeImpulse},
        {{"Purchase", SoundBank::Kind::ObjectSound, false}, MakePurchase},
        {{"LevelUp", SoundBank::Kind::ObjectSound, false}, MakeLevelUp},
        {{"Snap", SoundBank::Kind::ObjectSound, false}, MakeSnap},
        {{"DialogueBlip", SoundBank::Kind::ObjectSound, false}, MakeDialogueBlip},
    };
    return recipes;
}

const Recipe* RecipeOf(std::string_view name) {
    for (const Recipe& r : Recipes())
        if (r.entry.name == name) return &r;
    return nullptr;
}

// A clip queued to be made off the calling thread. `taken` once a thread has begun making it (the queue's
// thread, or a Get that came first and makes it itself rather than wait behind the others).
struct Pending {
    AudioClipPtr (*make)() = nullptr;
    std::shared_ptr<std::promise<AudioClipPtr>> promise;
    std::shared_future<AudioClipPtr> made;
    bool taken = false;
};

// Made clips, clips being made, and the stand-ins handed out for music. Never destroyed: a thread that makes
// clips may still run while the process exits, and it only touches this and its own locals.
struct Cache {
    std::mutex mutex;
    std::map<std::string, AudioClipPtr, std::less<>> clips;
    std::map<std::string, Pending, std::less<>> making;
    std::map<std::string, AudioClipPtr, std::less<>> standIns;
};

Cache& TheCache() {
    static Cache* c = new Cache;
    return *c;
}

AudioClipPtr MakeSafely(AudioClipPtr (*make)()) {
    try {
        return make();
    } catch (...) {
        return nullptr;  // a stand-in stays silent; Get gives null
    }
}

// Makes the pending clip `name` that the calling thread has taken, without the lock held, and fulfils it.
AudioClipPtr MakeTaken(Cache& cache, std::unique_lock<std::mutex>& lock, const std::string& name) {
    Pending job = cache.making.at(name);
    lock.unlock();
    AudioClipPtr clip = MakeSafely(job.make);
    lock.lock();
    if (clip) cache.clips.insert_or_assign(name, clip);
    cache.making.erase(name);
    job.promise->set_value(clip);
    return clip;
}

// Queues `recipes` to be made one after the other on a thread of its own. Needs the cache's lock; recipes
// already made or being made are left out.
void MakeOnThread(Cache& cache, const std::vector<const Recipe*>& recipes) {
    std::vector<std::string> names;
    for (const Recipe* r : recipes) {
        if (cache.clips.count(r->entry.name) || cache.making.count(r->entry.name)) continue;
        Pending p;
        p.make = r->make;
        p.promise = std::make_shared<std::promise<AudioClipPtr>>();
        p.made = p.promise->get_future().share();
        cache.making.emplace(std::string(r->entry.name), std::move(p));
        names.emplace_back(r->entry.name);
    }
    if (names.empty()) return;
    std::thread([&cache, names = std::move(names)] {
        std::unique_lock lock(cache.mutex);
        for (const std::string& name : names) {
            const auto it = cache.making.find(name);
            if (it == cache.making.end() || it->second.taken) continue;
            it->second.taken = true;
            (void)MakeTaken(cache, lock, name);
        }
    }).detach();
}

// The future of a clip being made; for music, starts making it on a thread of its own if nothing does yet.
// Needs the cache's lock.
std::shared_future<AudioClipPtr> Making(Cache& cache, const Recipe& r) {
    MakeOnThread(cache, {&r});  // nothing when it is made or being made
    if (auto it = cache.making.find(r.entry.name); it != cache.making.end()) return it->second.made;
    // Made meanwhile (or just now by another caller): a ready future.
    std::promise<AudioClipPtr> ready;
    auto made = cache.clips.find(r.entry.name);
    ready.set_value(made != cache.clips.end() ? made->second : nullptr);
    return ready.get_future().share();
}

}  // namespace

const std::vector<SoundBank::Entry>& SoundBank::Catalogue() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        for (const Recipe& r : Recipes()) e.push_back(r.entry);
        return e;
    }();
    return entries;
}

AudioClipPtr SoundBank::Get(std::string_view name) {
    Cache& cache = TheCache();
    std::unique_lock lock(cache.mutex);
    if (auto it = cache.clips.find(name); it != cache.clips.end()) return it->second;
    const Recipe* r = RecipeOf(name);
    if (!r) {
        lock.unlock();
        Log::Warning("SoundBank: no clip named \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (auto it = cache.making.find(name); it != cache.making.end() && !it->second.taken) {
        it->second.taken = true;  // queued behind others: quicker made here than waited for
        return MakeTaken(cache, lock, std::string(name));
    }
    if (r->entry.kind == Kind::Music || cache.making.count(name)) {
        const std::shared_future<AudioClipPtr> made = Making(cache, *r);
        lock.unlock();
        return made.get();
    }
    AudioClipPtr clip = MakeSafely(r->make);
    cache.clips.emplace(std::string(name), clip);
    return clip;
}

AudioClipPtr SoundBank::Music(std::string_view name) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.clips.find(name); it != cache.clips.end()) return it->second;
    const Recipe* r = RecipeOf(name);
    if (!r || r->entry.kind != Kind::Music) {
        Log::Warning("SoundBank: no music named \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (auto it = cache.standIns.find(name); it != cache.standIns.end()) return it->second;
    AudioClipPtr standIn = AudioClip::StandIn(std::string(name), 2, kMusicRate, r->form.frames(), Making(cache, *r));
    cache.standIns.emplace(std::string(name), standIn);
    return standIn;
}

std::vector<AudioClipPtr> SoundBank::Clips(Kind kind) {
    std::vector<AudioClipPtr> out;
    for (const Entry& e : Catalogue())
        if (e.kind == kind) out.push_back(kind == Kind::Music ? Music(e.name) : Get(e.name));
    return out;
}

void SoundBank::StartMaking() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    std::vector<const Recipe*> sounds;
    for (const Recipe& r : Recipes()) {
        if (r.entry.kind == Kind::Music)
            (void)Making(cache, r);
        else
            sounds.push_back(&r);
    }
    MakeOnThread(cache, sounds);
}

void SoundBank::Preload() {
    for (const Entry& e : Catalogue()) (void)Get(e.name);
}

void SoundBank::Clear() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.clips.clear();
    cache.standIns.clear();
}

}  // namespace pl::scenes
