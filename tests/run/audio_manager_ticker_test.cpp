// The audio service's libraries and duplicates, and the shared tick's rate.
#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "run/audio_manager.h"
#include "run/ticker.h"

namespace pl {
namespace {

// Makes a silent clip with one sample per frame at 22050 Hz, so the default length plays for one
// second and 100 frames last about 4.5 ms.
AudioClipPtr Clip(const std::string& name, int frames = 22050) {
    return AudioClip::FromInt16(name, 1, 22050, std::vector<std::int16_t>(static_cast<std::size_t>(frames), 0));
}

// Builds an audio service object as scene data does.
AudioManager& AddService(Scene& s, std::vector<AudioClipPtr> music, std::vector<AudioClipPtr> sfx) {
    // The name matters: the test with two scenes searches for it to show that the duplicate has
    // gone.
    GameObject& go = s.CreateObject("AudioManager");
    AudioManager& am = go.AddComponent<AudioManager>();
    am.musicSource = &go.AddComponent<AudioSource>();
    am.sfxSource = &go.AddComponent<AudioSource>();
    am.musicClips = std::move(music);
    am.sfxClips = std::move(sfx);
    return am;
}

class AudioService : public testing::Test {
protected:
    void SetUp() override {
        AudioDevice::UseNull();
        // Logged warnings outlive a test, and the first test checks their exact number and
        // positions, so entries left by an earlier one would break it.
        Log::Clear();
    }
    Engine engine;
};

TEST_F(AudioService, LaterClipOfTheSameNameWinsAndLibrariesAreSeparate) {
    // Both clips share a name but are separate objects. The comparison below is by pointer, so it
    // tells which of the two the library kept.
    AudioClipPtr first = Clip("Coldline"), second = Clip("Coldline", 100);
    engine.RegisterScene(0, "A", [&](Scene& s) { AddService(s, {first, second}, {Clip("bird")}); });
    engine.LoadSceneNow(0);
    AudioManager& am = *AudioManager::Instance;
    am.PlayMusic("Coldline", true);
    EXPECT_EQ(am.musicSource->clip(), second);
    EXPECT_TRUE(am.musicSource->loop);
    EXPECT_TRUE(am.musicSource->isPlaying());

    // The name exists in the effect list, so a lookup shared by both lists would have switched the
    // clip. A failed lookup leaves the playing clip in place and logs one warning.
    am.PlayMusic("bird", true);
    EXPECT_EQ(am.musicSource->clip(), second) << "an effect name is not music";
    am.PlaySFX("nope");
    ASSERT_EQ(Log::Warnings().size(), 2u);
    EXPECT_EQ(Log::Warnings()[0], "Music not found: bird");
    EXPECT_EQ(Log::Warnings()[1], "SFX not found: nope");
}

TEST_F(AudioService, VolumesAreHeldWithinZeroAndOne) {
    engine.RegisterScene(0, "A", [&](Scene& s) { AddService(s, {}, {Clip("bird")}); });
    engine.LoadSceneNow(0);
    AudioManager& am = *AudioManager::Instance;
    EXPECT_FLOAT_EQ(am.musicSource->volume(), 0.5f) << "the start volumes are applied once";
    am.SetSFXVolume(1.5f);
    EXPECT_EQ(am.sfxVolume, 1.f);
    am.SetMusicVolume(-2.f);
    EXPECT_EQ(am.musicVolume, 0.f);
    EXPECT_EQ(am.musicSource->volume(), 0.f) << "the music is silenced at once";
    am.SetSFXVolume(0.25f);
    EXPECT_FLOAT_EQ(am.sfxSource->volume(), 1.f) << "the effect source's own volume stays";
}

TEST_F(AudioService, ACopyInALaterSceneRemovesItselfAndTheMusicGoesOn) {
    // Ten seconds outlast the 14 frames of 1/60 s run below, about 0.23 s, so the looping clip
    // cannot wrap to its start and spoil the comparison of times.
    AudioClipPtr music = Clip("Abyss2", 22050 * 10);
    engine.RegisterScene(0, "A", [&](Scene& s) { AddService(s, {music}, {}); });
    engine.RegisterScene(1, "B", [&](Scene& s) { AddService(s, {Clip("Abyss2")}, {}); });
    engine.LoadSceneNow(0);
    Ref<AudioManager> first = AudioManager::Instance;
    first->PlayMusic("Abyss2", true);
    for (int i = 0; i < 12; ++i) engine.Frame(1.f / 60.f);
    const float before = first->musicSource->time();
    SceneManager::LoadScene(1);
    engine.Frame(1.f / 60.f);
    engine.Frame(1.f / 60.f);
    ASSERT_TRUE(first);
    EXPECT_EQ(AudioManager::Instance.get(), first.get());
    EXPECT_EQ(engine.activeScene().FindAny("AudioManager"), nullptr) << "the copy removed its object";
    EXPECT_TRUE(first->musicSource->isPlaying());
    // Before the switch the position is near 0.2 s. A restart would leave it near 0.03 s after two
    // frames, below the earlier value.
    EXPECT_GT(first->musicSource->time(), before) << "no restart, no break";
}

// One run of the ticker. An empty expectFrames has the run judged another way: no tick at time
// scale 0, otherwise by the gaps between ticks.
struct TickCase {
    float timeScale;
    float tickTime;
    int frames;
    std::vector<int> expectFrames;  // frames (1-based) on which a tick came
    float frameLength = 1.f / 120.f;
};

TEST(SharedTick, TicksOnTheFirstFrameAtOrAfterTheInterval) {
    // At scale 0.5 a frame of 0.25 s adds 0.125 s, so an interval of 0.25 s ends on frames 2, 4
    // and 6. With frames of 0.3 s and an interval of 0.4 s the timer stands at 0.6 on frame 2;
    // carrying the spare 0.2 over would bring a tick on frame 3.
    const TickCase cases[] = {
        // 0.2 s at 120 fps: the float sum of 1/120 reaches 0.2 after 24 or 25 frames.
        {1.f, 0.2f, 100, {}},
        {0.f, 0.2f, 100, {}},
        {1.f, 0.f, 3, {1, 2, 3}},
        // Frame lengths that sum exactly: a timer that reaches the interval ticks on that frame.
        {1.f, 0.5f, 6, {2, 4, 6}, 0.25f},
        {1.f, 0.5f, 8, {4, 8}, 0.125f},
        {0.5f, 0.25f, 6, {2, 4, 6}, 0.25f},
        // The time past the interval is dropped, not carried into the next one.
        {1.f, 0.4f, 6, {2, 4, 6}, 0.3f},
    };
    for (const TickCase& c : cases) {
        Engine engine;
        engine.RegisterScene(0, "A",
                             [&](Scene& s) { s.CreateObject("Ticker").AddComponent<Ticker>().tickTime = c.tickTime; });
        engine.LoadSceneNow(0);
        std::vector<int> ticks;
        // The action is static while the handler writes to a local vector. Declared after that
        // vector, the subscription is destroyed before it.
        Subscription sub =
            Ticker::OnTickAction.Subscribe([&] { ticks.push_back(static_cast<int>(Time::frameCount())); });
        Time::SetTimeScale(c.timeScale);
        // Starts from another value, so that the 120 checked below has to come from the frames
        // themselves.
        Application::targetFrameRate = -1;
        for (int f = 0; f < c.frames; ++f) engine.Frame(c.frameLength);
        EXPECT_EQ(Application::targetFrameRate, 120) << "held on every frame, also at time scale 0";
        if (c.timeScale == 0.f) {
            EXPECT_TRUE(ticks.empty());
        } else if (!c.expectFrames.empty()) {
            EXPECT_EQ(ticks, c.expectFrames) << "tick " << c.tickTime << " s, frames of " << c.frameLength << " s";
        } else {
            // Gaps of 25 still give ticks on frames 25, 50 and 75 of the 100. Without this minimum
            // the gap loop could pass with nothing to compare.
            ASSERT_GE(ticks.size(), 3u);
            for (std::size_t k = 1; k < ticks.size(); ++k) {
                const int gap = ticks[k] - ticks[k - 1];
                EXPECT_TRUE(gap == 24 || gap == 25) << "gap " << gap;
            }
        }
    }
}

}  // namespace
}  // namespace pl
