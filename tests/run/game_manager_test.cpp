// The hold-to-play rule: full speed while a finger is down, during the launch phase and while the rider is
// dead; otherwise an exponential slow-down that the music's pitch follows.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "run/audio_manager.h"
#include "run/game_manager.h"

namespace pl {
namespace {

// Checks how GameManager sets the global time scale and the music's pitch from touch, canPause and
// the rider's isDead flag. SetUp builds a scene with an audio manager, a defeat manager and the
// game manager, and the scene owns the objects behind gm and def. Tests set the flags or queue
// pointer events, then run frames and read the result.
class HoldToPlay : public testing::Test {
protected:
    void SetUp() override {
        AudioDevice::UseNull();
        engine.RegisterScene(0, "Run", [this](Scene& s) {
            GameObject& audio = s.CreateObject("AudioManager");
            AudioManager& am = audio.AddComponent<AudioManager>();
            am.musicSource = &audio.AddComponent<AudioSource>();
            am.sfxSource = &audio.AddComponent<AudioSource>();
            // Thirty seconds of silence outlast the longest test, so the music does not run out
            // while its pitch is read.
            am.musicClips = {AudioClip::FromInt16("Coldline", 1, 8000, std::vector<std::int16_t>(8000 * 30, 0))};
            GameObject& rider = s.CreateObject("Rider");
            def = &rider.AddComponent<DefeatManager>();
            GameObject& go = s.CreateObject("GameManager");
            gm = &go.AddComponent<GameManager>();
            gm->def = def;
        });
        engine.LoadSceneNow(0);
    }
    void Frames(int n, float dt = 1.f / 120.f) {
        for (int k = 0; k < n; ++k) engine.Frame(dt);
    }
    float Pitch() const { return AudioManager::Instance->musicSource->pitch(); }

    Engine engine;
    GameManager* gm = nullptr;
    DefeatManager* def = nullptr;
};

TEST_F(HoldToPlay, LaunchPhaseRunsAtFullSpeedAndColdlineStarts) {
    Frames(60);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(AudioManager::Instance->musicSource->clip()->name(), "Coldline");
}

TEST_F(HoldToPlay, LiftedFingerSlowsDownExponentially) {
    Frames(1);
    gm->canPause = true;
    Frames(21);
    // The figures fit a factor of 1 - 4/120 per frame: 0.9667 to the power 21 is 0.49, and to the
    // power 120 it is 0.017.
    EXPECT_NEAR(Time::timeScale(), 0.49, 0.02);
    EXPECT_FLOAT_EQ(Pitch(), Time::timeScale()) << "the pitch follows frame by frame";
    Frames(99);
    EXPECT_NEAR(Time::timeScale(), 0.017, 0.002);
    Pointer::Queue({PointerEvent::Type::Down, {10.f, 10.f}});
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.f) << "a touch restores full speed at once";
    EXPECT_EQ(Pitch(), 1.f);
}

TEST_F(HoldToPlay, LongFrameStopsTheGameUntilTheNextTouch) {
    gm->canPause = true;
    Frames(1, 0.3f);
    // At the same rate a 0.3 s frame takes off 4 * 0.3 = 1.2, more than the whole scale, so it
    // ends at 0. Scaling 0 down further leaves it there, and a touch is needed to leave it.
    EXPECT_EQ(Time::timeScale(), 0.f);
    Frames(50);
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_EQ(Time::deltaTime(), 0.f);
    Pointer::Queue({PointerEvent::Type::Down, {1.f, 1.f}});
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(HoldToPlay, DeadRiderRunsAtFullSpeedAndKeepsThePitch) {
    gm->canPause = true;
    Frames(10);
    const float pitchAtDeath = Pitch();
    // The pitch must already be below 1 here, or the final comparison could not tell a kept pitch
    // from one reset to 1.
    ASSERT_LT(pitchAtDeath, 1.f);
    def->isDead = true;
    Frames(30);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Pitch(), pitchAtDeath);
}

TEST_F(HoldToPlay, SecondManagerRemovesItself) {
    GameManager* first = GameManager::i.get();
    GameManager& second = engine.activeScene().CreateObject("Another").AddComponent<GameManager>();
    // The raw reference dangles once the component is destroyed, so the test asks the Ref, which
    // then reads as empty.
    Ref<GameManager> secondRef(&second);
    Frames(1);
    EXPECT_EQ(GameManager::i.get(), first);
    EXPECT_FALSE(secondRef);
    EXPECT_NE(engine.activeScene().Find("Another"), nullptr) << "its object stays";
}

}  // namespace
}  // namespace pl
