// AudioSource state on the null device: what plays, for how long and where, frame by frame. Frames are 1/8 s
// (exact in binary), the test clip lasts 1 s, so a clip at pitch 1 sounds for exactly 8 frames.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/frame_loop.h"
#include "platform/core/time.h"

namespace pl {
namespace {

// Drives an AudioSource through an Engine on the forced null device and compares isPlaying(),
// time() and the device's voice count after whole frames. The fixture loads a scene with one
// speaker; tests act on `source`, then move time on with Frames(). The position gains 1/8 s times
// the pitch per frame, which is how the expected times are worked out. Voice counts are checked as
// well as source state, so a voice that outlives its use shows up. The last test needs no engine
// and covers clip construction alone.
constexpr float kDt = 1.f / 8.f;

// A mono clip of constant level at 1000 samples per second, so its length is the sample count over
// 1000: 0.25 s gives 250 samples, or two frames at pitch 1.
AudioClipPtr Clip(const char* name, double seconds) {
    return AudioClip::FromFloat(name, 1, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.25f));
}

// The null setting is static and outlives a test, so the earlier value is saved and put back.
// `clip` is built with the fixture, before SetUp() loads the scene whose builder reads it.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        wasNull_ = AudioDevice::nullForced();
        AudioDevice::UseNull(true);
        engine_.RegisterScene(0, "A", [this](Scene& s) {
            source = &s.CreateObject("Speaker").AddComponent<AudioSource>();
            source->SetClip(clip);
        });
        engine_.RegisterScene(1, "B", [](Scene&) {});
        engine_.LoadSceneNow(0);
    }
    void TearDown() override { AudioDevice::UseNull(wasNull_); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Frame(kDt);
    }

    Engine engine_;
    AudioClipPtr clip = Clip("one-second", 1.0);
    // Belongs to the scene, so it dangles once its object is freed; the builder points it at the
    // new component on every load of scene 0.
    AudioSource* source = nullptr;
    bool wasNull_ = false;
};

// A script of actions, each followed by frames and the expected state.
struct Step {
    // Runs before the frames, so the expected state is the one reached after `frames` whole steps
    // from this act.
    std::function<void(AudioSource&)> act;
    int frames;
    bool playing;
    float time;
};
struct StateCase {
    const char* name;
    // The steps share one source, so each begins in the state the step before it left.
    std::vector<Step> steps;
};

// Lets a step pass frames without touching the source, as in the last frame that takes a clip from
// 0.875 s to its end.
void Nothing(AudioSource&) {}
void Play(AudioSource& s) { s.Play(); }

// At pitch 0.5 a frame adds 0.0625 s, so 15 frames reach 0.9375 s and the 16th ends the clip. A
// loop wraps at the clip's length: 20 frames are 2.5 s and read 0.5 s. Frames spent paused,
// disabled or inactive add nothing, and a source that has ended or was stopped reads 0.
TEST_F(AudioSourceTest, StateTable) {
    const std::vector<StateCase> cases = {
        {"plays for its length", {{Play, 7, true, 0.875f}, {Nothing, 1, false, 0.f}}},
        {"pitch 0.5 doubles the play time",
         {{[](AudioSource& s) { s.SetPitch(0.5f), s.Play(); }, 15, true, 0.9375f}, {Nothing, 1, false, 0.f}}},
        {"pitch 2 halves it",
         {{[](AudioSource& s) { s.SetPitch(2.f), s.Play(); }, 3, true, 0.75f}, {Nothing, 1, false, 0.f}}},
        {"pitch 0 holds the position",
         {{Play, 4, true, 0.5f},
          {[](AudioSource& s) { s.SetPitch(0.f); }, 100, true, 0.5f},
          {[](AudioSource& s) { s.SetPitch(1.f); }, 3, true, 0.875f},
          {Nothing, 1, false, 0.f}}},
        {"a loop plays until stopped",
         {{[](AudioSource& s) { s.loop = true, s.Play(); }, 20, true, 0.5f},
          {[](AudioSource& s) { s.Stop(); }, 1, false, 0.f}}},
        {"a loop turned off ends at the clip's end",
         {{[](AudioSource& s) { s.loop = true, s.Play(); }, 12, true, 0.5f},
          {[](AudioSource& s) { s.loop = false; }, 3, true, 0.875f},
          {Nothing, 1, false, 0.f}}},
        {"pause holds, unpause resumes",
         {{Play, 4, true, 0.5f},
          {[](AudioSource& s) { s.Pause(); }, 10, false, 0.5f},
          {[](AudioSource& s) { s.UnPause(); }, 3, true, 0.875f},
          {Nothing, 1, false, 0.f}}},
        {"a pause outlasts pitch changes",
         {{Play, 2, true, 0.25f},
          {[](AudioSource& s) { s.Pause(), s.SetPitch(0.f), s.SetPitch(1.f); }, 4, false, 0.25f},
          {[](AudioSource& s) { s.UnPause(); }, 1, true, 0.375f}}},
        {"play restarts from the start", {{Play, 4, true, 0.5f}, {Play, 2, true, 0.25f}}},
        {"play ends a pause",
         {{Play, 4, true, 0.5f}, {[](AudioSource& s) { s.Pause(); }, 2, false, 0.5f}, {Play, 1, true, 0.125f}}},
        {"a disabled source holds and resumes when enabled",
         {{Play, 4, true, 0.5f},
          {[](AudioSource& s) { s.SetEnabled(false); }, 10, false, 0.5f},
          {[](AudioSource& s) { s.SetEnabled(true); }, 3, true, 0.875f}}},
        {"an inactive object holds it too",
         {{Play, 2, true, 0.25f},
          {[](AudioSource& s) { s.gameObject().SetActive(false); }, 5, false, 0.25f},
          {[](AudioSource& s) { s.gameObject().SetActive(true); }, 1, true, 0.375f}}},
        {"the time scale does not slow sound",
         {{[](AudioSource& s) { Time::SetTimeScale(0.f), s.Play(); }, 7, true, 0.875f}, {Nothing, 1, false, 0.f}}},
        {"stop ends it", {{Play, 2, true, 0.25f}, {[](AudioSource& s) { s.Stop(); }, 1, false, 0.f}}},
        {"a new clip ends the old one's playback",
         {{Play, 2, true, 0.25f}, {[](AudioSource& s) { s.SetClip(Clip("other", 1.0)); }, 1, false, 0.f}}},
        {"play without a clip plays nothing", {{[](AudioSource& s) { s.SetClip(nullptr), s.Play(); }, 1, false, 0.f}}},
        {"pause with nothing playing keeps the source free",
         {{[](AudioSource& s) { s.Pause(), s.PlayOneShot(s.clip()); }, 2, true, 0.f}}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reload gives each case a new source with its default pitch, loop flag and clip. The
        // time scale is global and one case sets it to 0, so it has to be reset by hand.
        engine_.LoadSceneNow(0);
        Time::SetTimeScale(1.f);
        int n = 0;
        for (const Step& st : c.steps) {
            SCOPED_TRACE("step " + std::to_string(n++));
            st.act(*source);
            Frames(st.frames);
            EXPECT_EQ(source->isPlaying(), st.playing);
            EXPECT_FLOAT_EQ(source->time(), st.time);
        }
        // Some cases end while still playing, such as the restart one, so the source is stopped
        // before the device's voices are counted.
        source->Stop();
        EXPECT_EQ(AudioDevice::Get().voiceCount(), 0) << "voices left on the device";
    }
}

TEST_F(AudioSourceTest, PlayDuringAFrameStartsMovingOnTheNextFrame) {
    // Started from a component's Update in frame k, the 1 s clip ends in frame k + 8, 1 s of frames later.
    struct Starter : Component {
        AudioSource* target = nullptr;
        bool done = false;
        void Update() override {
            // Without the flag every Update would call Play again and put the position back to the
            // start.
            if (!done) target->Play();
            done = true;
        }
    };
    auto& starter = source->gameObject().AddComponent<Starter>();
    starter.target = source;
    // The frame that calls Play leaves the time at 0; seven more reach 0.875 s and the eighth ends
    // the clip.
    Frames(1);
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    Frames(7);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

// A source at pitch 0 still counts as playing and keeps its voice on the device, so a later pitch
// change can carry on from the held position.
TEST_F(AudioSourceTest, PitchZeroIsReportedAndHeldOnTheDevice) {
    source->loop = true;
    source->Play();
    source->SetPitch(0.f);
    Frames(3);
    EXPECT_EQ(source->pitch(), 0.f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(AudioDevice::Get().voiceCount(), 1);
}

// Volume is clamped to 0..1, while pitch has its lower bound at 0 and may exceed 1. NaN must be
// caught on its own, as it compares false with both bounds; it becomes 0 for both.
TEST_F(AudioSourceTest, VolumeAndPitchAreHeldInRange) {
    const struct {
        float in, volume, pitch;
    } cases[] = {{-2.f, 0.f, 0.f},
                 {0.f, 0.f, 0.f},
                 {0.3f, 0.3f, 0.3f},
                 {1.5f, 1.f, 1.5f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.f, 0.f}};
    for (const auto& c : cases) {
        source->SetVolume(c.in);
        source->SetPitch(c.in);
        EXPECT_EQ(source->volume(), c.volume) << c.in;
        EXPECT_EQ(source->pitch(), c.pitch) << c.in;
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndKeepTheSourcePlaying) {
    source->SetClip(nullptr);
    source->PlayOneShot(clip, 0.5f);
    // The long one-shot stands at 0.5 s when the quarter-second one joins it. The short one lasts
    // 2 more frames and the long one 4, so the count goes 2, 1, 0.
    Frames(4);
    source->PlayOneShot(Clip("quarter", 0.25), 1.f);
    EXPECT_EQ(source->oneShotCount(), 2);
    EXPECT_EQ(source->clip(), nullptr) << "one-shots leave the clip alone";
    Frames(2);
    EXPECT_EQ(source->oneShotCount(), 1);
    EXPECT_TRUE(source->isPlaying());
    Frames(2);
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_FALSE(source->isPlaying());

    // Over a main clip: the source plays while either sounds.
    source->SetClip(Clip("half", 0.5));
    source->Play();
    source->PlayOneShot(clip);
    // The half-second main clip ends on the 4th frame and the 1 s one-shot on the 8th, so in
    // between time() reads 0 while isPlaying() stays true.
    Frames(4);
    EXPECT_EQ(source->time(), 0.f) << "the main clip ended";
    EXPECT_TRUE(source->isPlaying());
    Frames(4);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsBeyondTheLimitEndTheOldest) {
    // Three starts more than the limit: the source's count and the device's voices both stop at
    // kMaxOneShots, so each one-shot pushed out frees its voice too.
    for (int i = 0; i < AudioSource::kMaxOneShots + 3; ++i) source->PlayOneShot(clip);
    EXPECT_EQ(source->oneShotCount(), AudioSource::kMaxOneShots);
    EXPECT_EQ(AudioDevice::Get().voiceCount(), AudioSource::kMaxOneShots);
    // A null clip is ignored; it must not push out a one-shot that is still sounding.
    source->PlayOneShot(nullptr);
    EXPECT_EQ(source->oneShotCount(), AudioSource::kMaxOneShots);
}

TEST_F(AudioSourceTest, PauseHoldsOneShotsToo) {
    source->PlayOneShot(clip);
    Frames(2);
    source->Pause();
    // Far longer than the clip itself: had the pause let time pass, the one-shot would be gone. It
    // has used 2 of its 8 frames, so after UnPause it sounds through 5 more and ends on the 6th.
    Frames(20);
    EXPECT_EQ(source->oneShotCount(), 1);
    source->UnPause();
    Frames(5);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnTheFirstEnableOnly) {
    engine_.RegisterScene(2, "Awake", [this](Scene& s) {
        source = &s.CreateObject("Speaker").AddComponent<AudioSource>();
        source->SetClip(clip);
        source->loop = true;
        // Set in the builder, before the scene's Awake and OnEnable hooks run, so the first enable
        // already sees it.
        source->playOnAwake = true;
    });
    engine_.LoadSceneNow(2);
    Frames(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    // Going off and on between two frames costs no time: the next frame gives 0.375 s, where a
    // restart would give 0.125 s.
    source->SetEnabled(false);
    source->SetEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(source->time(), 0.375f) << "enabling again resumes, it does not restart";
}

TEST_F(AudioSourceTest, KeptSourcePlaysOnAcrossSceneLoadsOncePerFrame) {
    DontDestroyOnLoad(source->gameObject());
    source->loop = true;
    source->Play();
    Frames(2);
    // The load happens at the end of the next frame, so the four frames lie on both sides of it.
    // They add up to 0.5 s only if the kept source is advanced once in each.
    SceneManager::LoadScene(1);
    Frames(2);
    EXPECT_EQ(&source->gameObject().scene(), &engine_.persistentScene());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
}

TEST_F(AudioSourceTest, DestroyedSourceFreesItsVoices) {
    source->loop = true;
    source->Play();
    source->PlayOneShot(clip);
    Frames(1);
    EXPECT_EQ(AudioDevice::Get().voiceCount(), 2);
    // The object is freed at the end of the frame. The main voice loops and the one-shot has most
    // of its second left, so neither would have ended by itself.
    Destroy(source->gameObject());
    Frames(1);
    EXPECT_EQ(AudioDevice::Get().voiceCount(), 0);
}

TEST_F(AudioSourceTest, SourcesCarryOnWhenTheDeviceChanges) {
    source->loop = true;
    source->Play();
    Frames(3);
    const unsigned before = AudioDevice::generation();
    // The source stood at 0.375 s. In the next frame it gets a voice on the newly opened device
    // and its time moves on by one step, with no restart.
    AudioDevice::Close();
    Frames(1);
    EXPECT_NE(AudioDevice::generation(), before);
    EXPECT_EQ(AudioDevice::Get().voiceCount(), 1);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
}

TEST_F(AudioSourceTest, StandInIsSwappedForItsMadeClipWhereItStands) {
    std::promise<AudioClipPtr> making;
    // The promise is kept open, so Made() stays null until the test fulfils it. The length comes
    // from the declared 1000 frames at 1000 Hz, before any samples exist.
    const AudioClipPtr standIn = AudioClip::StandIn("late", 1, 1000, 1000, making.get_future().share());
    EXPECT_TRUE(standIn->isStandIn());
    EXPECT_EQ(standIn->Made(), nullptr) << "not made yet";
    EXPECT_DOUBLE_EQ(standIn->length(), 1.0);
    EXPECT_EQ(standIn->Peak(), 0.f) << "silent";
    source->loop = true;
    source->SetClip(standIn);
    source->Play();
    source->PlayOneShot(standIn);
    Frames(3);
    EXPECT_EQ(source->clip(), standIn);
    const float before = source->time();

    const AudioClipPtr made = Clip("late", 1.0);
    // The swap is seen in the frame after the future becomes ready. The main clip keeps its
    // position, and the voice count shows that the old voices were not left beside the new ones.
    making.set_value(made);
    Frames(1);
    EXPECT_EQ(source->clip(), made);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), before + kDt) << "no restart";
    EXPECT_EQ(AudioDevice::Get().voiceCount(), 2) << "the main voice and the one-shot, each started again once";
    source->SetClip(nullptr);
    source->SetClip(standIn);
    EXPECT_EQ(source->clip(), made) << "a ready stand-in is set as its made clip";
}

// The first two rows are good input: 10 stereo samples make 5 frames. Three channels, a rate of 0
// or an odd stereo count give 0 frames, not a rounded-down clip. The length check also rules out
// NaN from dividing by a zero rate, as NaN fails the comparison.
TEST(AudioClipTest, BadInputGivesAnEmptyClip) {
    const struct {
        int channels, rate;
        std::size_t samples;
        std::size_t frames;
    } cases[] = {{1, 1000, 10, 10}, {2, 1000, 10, 5}, {3, 1000, 9, 0}, {1, 0, 10, 0}, {2, 1000, 9, 0}};
    for (const auto& c : cases) {
        const auto clip = AudioClip::FromInt16("c", c.channels, c.rate, std::vector<std::int16_t>(c.samples, 100));
        EXPECT_EQ(clip->frames(), c.frames) << c.channels << " " << c.rate << " " << c.samples;
        EXPECT_GE(clip->length(), 0.0);
    }
}

}  // namespace
}  // namespace pl
