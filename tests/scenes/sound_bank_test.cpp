// The game's synthesised clips: every name is there as written, each clip is sound (positive length, no sample
// at or beyond full scale, a level that can be heard), loops join without a seam, making is deterministic, and
// a clip can be saved as WAV.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/wav_writer.h"
#include "platform/core/log.h"
#include "scenes/sound_bank.h"

namespace pl {
namespace {

using scenes::SoundBank;

// Squares are summed in double over every channel and divided by frames times channels, so mono
// and stereo clips compare on one scale. A clip without frames gives 0/0, a NaN, which fails any
// threshold it is compared with.
double Rms(const AudioClip& c) {
    double sum = 0.0;
    for (std::size_t f = 0; f < c.frames(); ++f)
        for (int ch = 0; ch < c.channels(); ++ch) sum += static_cast<double>(c.Sample(f, ch)) * c.Sample(f, ch);
    return std::sqrt(sum / static_cast<double>(c.frames() * static_cast<std::size_t>(c.channels())));
}

TEST(SoundBankTest, EveryClipIsThereUnderItsExactName) {
    // The rows stand in catalogue order, because the loop below compares entry i with row i; a new
    // clip needs its row at the same position.
    const std::vector<std::pair<std::string, SoundBank::Kind>> expected = {
        {"Coldline", SoundBank::Kind::Music},
        {"Abyss2", SoundBank::Kind::Music},
        {"amen-break-pattern-for-breakcore_106bpm_B_minor", SoundBank::Kind::Music},
        {"coinPickup", SoundBank::Kind::Effect},
        {"bird", SoundBank::Kind::Effect},
        {"camera-13695", SoundBank::Kind::Effect},
        {"short-finger-snap-one-shot", SoundBank::Kind::Effect},
        {"young-man-being-hurt-95628", SoundBank::Kind::Effect},
        {"GameOver", SoundBank::Kind::Effect},
        {"SledLoop", SoundBank::Kind::ObjectSound},
        {"Impulse", SoundBank::Kind::ObjectSound},
        {"Purchase", SoundBank::Kind::ObjectSound},
        {"LevelUp", SoundBank::Kind::ObjectSound},
        {"Snap", SoundBank::Kind::ObjectSound},
        {"DialogueBlip", SoundBank::Kind::ObjectSound},
    };
    // Fatal on a mismatch, since the loop indexes the catalogue by the length of the expected
    // list.
    ASSERT_EQ(SoundBank::Catalogue().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& e = SoundBank::Catalogue()[i];
        EXPECT_EQ(e.name, expected[i].first);
        EXPECT_EQ(e.kind, expected[i].second) << e.name;
        const AudioClipPtr clip = SoundBank::Get(expected[i].first);
        ASSERT_NE(clip, nullptr) << expected[i].first;
        EXPECT_EQ(clip->name(), expected[i].first);
        EXPECT_EQ(SoundBank::Get(expected[i].first), clip) << "made once, then shared";
    }
    // These counts follow the table above: three Music rows and six Effect rows. The ObjectSound
    // rows belong to neither list.
    EXPECT_EQ(SoundBank::Clips(SoundBank::Kind::Music).size(), 3u);
    EXPECT_EQ(SoundBank::Clips(SoundBank::Kind::Effect).size(), 6u);
}

TEST(SoundBankTest, MusicStandInsMatchTheMadePieces) {
    SoundBank::Clear();
    for (const auto& e : SoundBank::Catalogue()) {
        if (e.kind != SoundBank::Kind::Music) continue;
        SCOPED_TRACE(std::string(e.name));
        const AudioClipPtr early = SoundBank::Music(e.name);
        ASSERT_NE(early, nullptr);
        const AudioClipPtr made = SoundBank::Get(e.name);  // waits
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(made->isStandIn());
        if (early->isStandIn()) {
            EXPECT_EQ(early->Made(), made);
            EXPECT_EQ(early->name(), made->name());
            EXPECT_EQ(early->channels(), made->channels());
            EXPECT_EQ(early->sampleRate(), made->sampleRate());
            EXPECT_EQ(early->frames(), made->frames()) << "the stand-in's length is the piece's";
        }
        EXPECT_EQ(SoundBank::Music(e.name), made) << "once made, the piece itself";
    }
    Log::Clear();
    EXPECT_EQ(SoundBank::Music("coinPickup"), nullptr) << "an effect is no music";
}

TEST(SoundBankTest, UnknownOrMiscasedNamesGiveNothing) {
    // Emptying the log first makes the count of two and index 0 refer to this test's lookups
    // alone. Each failed lookup logs one warning, the empty name included.
    Log::Clear();
    EXPECT_EQ(SoundBank::Get("coldline"), nullptr);
    EXPECT_EQ(SoundBank::Get(""), nullptr);
    ASSERT_EQ(Log::Warnings().size(), 2u);
    EXPECT_EQ(Log::Warnings()[0], "SoundBank: no clip named \"coldline\"");
}

TEST(SoundBankTest, ClipsHaveSaneLevelsAndLength) {
    for (const auto& e : SoundBank::Catalogue()) {
        SCOPED_TRACE(std::string(e.name));
        const AudioClipPtr clip = SoundBank::Get(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0.0);
        const float peak = clip->Peak();
        EXPECT_LT(peak, 1.f) << "no sample at or beyond full scale";
        EXPECT_GT(peak, 0.3f) << "loud enough to hear";
        const double rms = Rms(*clip);
        // Music is held to a band, other sounds only to a low floor. For scale, a steady sine with
        // peak 0.3 has an RMS of about 0.21, inside the music band, while one near full scale has
        // about 0.7 and fails it.
        if (e.kind == SoundBank::Kind::Music) {
            EXPECT_GE(clip->length(), 15.0);
            EXPECT_LE(clip->length(), 31.0);
            EXPECT_GT(rms, 0.08) << "music sits at a steady level";
            EXPECT_LT(rms, 0.35);
        } else {
            EXPECT_LE(clip->length(), 3.0);
            EXPECT_GT(rms, 0.01);
        }
    }
}

TEST(SoundBankTest, LoopsJoinWithoutASeam) {
    // The step from the last sample back to the first must look like any other step of the clip: no larger
    // than the clip's 99.9th percentile of sample-to-sample steps.
    for (const auto& e : SoundBank::Catalogue()) {
        // A clip played once never runs from its last sample into its first, so only looping
        // entries are measured.
        if (!e.loops) continue;
        SCOPED_TRACE(std::string(e.name));
        const AudioClipPtr clip = SoundBank::Get(e.name);
        // Each channel is judged against its own steps, so a click in one cannot hide behind a
        // rougher other one.
        for (int ch = 0; ch < clip->channels(); ++ch) {
            std::vector<float> steps;
            for (std::size_t f = 1; f < clip->frames(); ++f)
                steps.push_back(std::abs(clip->Sample(f, ch) - clip->Sample(f - 1, ch)));
            std::sort(steps.begin(), steps.end());
            // Needs the ascending sort above and a clip of at least two frames. Multiplying before
            // dividing matters in integer arithmetic: 48000 steps give index 47952, leaving 47
            // larger steps above it. With 1000 steps or fewer the index is the last one, so the
            // limit is then the largest step.
            const float typical = steps[steps.size() * 999 / 1000];
            const float seam = std::abs(clip->Sample(0, ch) - clip->Sample(clip->frames() - 1, ch));
            EXPECT_LE(seam, typical) << "channel " << ch;
        }
    }
}

TEST(SoundBankTest, MakingIsDeterministic) {
    const AudioClipPtr first = SoundBank::Get("bird");
    SoundBank::Clear();
    // Clear forces a second synthesis, and the differing pointers prove it happened; otherwise the
    // comparison would set a clip against itself. The first clip is still read afterwards, so its
    // pointer has to keep it alive past Clear.
    const AudioClipPtr second = SoundBank::Get("bird");
    ASSERT_NE(first, second);
    EXPECT_EQ(first->int16Samples(), second->int16Samples());
}

TEST(SoundBankTest, ClipsSaveAsWav) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("powderline_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"coinPickup", "Coldline"}) {
        const AudioClipPtr clip = SoundBank::Get(name);
        const auto path = dir / (std::string(name) + ".wav");
        ASSERT_TRUE(WriteWav(*clip, path));
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> head(44);
        in.read(reinterpret_cast<char*>(head.data()), 44);
        // WAV fields are little-endian, so the bytes are assembled by hand: 0x80 0xBB reads as
        // 0xBB80, which is 48000.
        auto u16 = [&](int at) { return head[at] | (head[at + 1] << 8); };
        auto u32 = [&](int at) { return static_cast<unsigned>(u16(at)) | (static_cast<unsigned>(u16(at + 2)) << 16); };
        EXPECT_EQ(std::string(head.begin(), head.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(head.begin() + 8, head.begin() + 16), "WAVEfmt ");
        // In the 44-byte PCM header, offset 22 holds the channel count, 24 the sample rate, 34 the
        // bits per sample and 40 the size of the sample data in bytes.
        EXPECT_EQ(u16(22), clip->channels());
        EXPECT_EQ(u32(24), static_cast<unsigned>(clip->sampleRate()));
        EXPECT_EQ(u16(34), 16);
        // Two bytes per 16-bit sample: 1000 stereo frames make 4000 data bytes and a file of 4044.
        EXPECT_EQ(u32(40), clip->frames() * static_cast<unsigned>(clip->channels()) * 2u);
        EXPECT_EQ(std::filesystem::file_size(path), 44u + u32(40));
    }
    // The folder "missing" is never created, so the writer has to report failure instead of making
    // it.
    EXPECT_FALSE(WriteWav(*SoundBank::Get("Snap"), dir / "missing" / "x.wav"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pl
