// The OpenAL Soft device on its silent "null" backend: it opens, voices follow play, pause and pitch 0 without
// AL errors, clips are uploaded once and freed after their last holder, and it closes cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/openal_audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/frame_loop.h"

namespace pl {
namespace {

// Runs the real OpenAL device against a backend that makes no sound, first through its own voice
// calls and then through AudioSource and an Engine. SetUp() closes whatever device is open before
// asking for a new one, and skips the test when Get() returns another kind of device. TearDown()
// closes it again before the null setting is restored, so no later test inherits it. The device's
// error count, read at the end of each test, covers all the calls made before it.
class OpenAlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never make a sound from tests; OpenAL Soft reads this when it first loads its backends.
        setenv("ALSOFT_DRIVERS", "null", 0);
        wasNull_ = AudioDevice::nullForced();
        AudioDevice::UseNull(false);
        // A device that is already open would otherwise be handed back by Get(), whatever the
        // setting says now.
        AudioDevice::Close();
        device_ = dynamic_cast<OpenAlAudioDevice*>(&AudioDevice::Get());
        if (!device_) GTEST_SKIP() << "no OpenAL device opens here";
    }
    void TearDown() override {
        AudioDevice::Close();
        AudioDevice::UseNull(wasNull_);
    }

    // A sawtooth that repeats every 50 samples, 441 times a second, between -10000 and 9600. Each
    // call makes a separate clip, which matters where buffers are counted.
    static AudioClipPtr Tone(double seconds) {
        std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * 22050));
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>((i % 50) * 400 - 10000);
        return AudioClip::FromInt16("tone", 1, 22050, std::move(s));
    }

    OpenAlAudioDevice* device_ = nullptr;
    bool wasNull_ = false;
};

TEST_F(OpenAlDeviceTest, VoicesFollowRunningAndPitch) {
    const AudioClipPtr clip = Tone(2.0);
    AudioDevice::VoiceParams p;
    // Looping keeps the voice from ending by itself, so the states below depend on pitch and
    // running alone.
    p.loop = true;
    p.running = true;
    const auto v = device_->StartVoice(clip, 0.5, p);
    ASSERT_NE(v, AudioDevice::kNoVoice);
    EXPECT_EQ(device_->QueryVoice(v), AudioDevice::VoiceState::Playing);

    // Held and Playing alternate, so each update has to change the state. A pitch of 1e-5 counts
    // as held although it is not 0.
    const struct {
        float pitch;
        bool running;
        AudioDevice::VoiceState state;
    } steps[] = {{0.f, true, AudioDevice::VoiceState::Held},   {0.5f, true, AudioDevice::VoiceState::Playing},
                 {1.f, false, AudioDevice::VoiceState::Held},  {1.f, true, AudioDevice::VoiceState::Playing},
                 {1e-5f, true, AudioDevice::VoiceState::Held}, {3.f, true, AudioDevice::VoiceState::Playing}};
    for (const auto& st : steps) {
        p.pitch = st.pitch;
        p.running = st.running;
        device_->UpdateVoice(v, p);
        EXPECT_EQ(device_->QueryVoice(v), st.state) << st.pitch << " " << st.running;
    }
    device_->StopVoice(v);
    EXPECT_EQ(device_->QueryVoice(v), AudioDevice::VoiceState::None);
    EXPECT_EQ(device_->voiceCount(), 0);
    EXPECT_EQ(device_->errorCount(), 0);
}

TEST_F(OpenAlDeviceTest, SourcesPlayThroughTheDeviceWithoutErrors) {
    Engine engine;
    AudioSource* music = nullptr;
    AudioSource* sfx = nullptr;
    engine.RegisterScene(0, "A", [&](Scene& s) {
        music = &s.CreateObject("Music").AddComponent<AudioSource>();
        sfx = &s.CreateObject("Sfx").AddComponent<AudioSource>();
    });
    engine.LoadSceneNow(0);
    const AudioClipPtr loop = Tone(1.0);
    music->SetClip(loop);
    music->loop = true;
    music->Play();
    // The clips are temporaries, so after this line the test holds none of them and their buffers
    // can go once the one-shots end.
    for (int i = 0; i < 3; ++i) sfx->PlayOneShot(Tone(0.1), 0.8f);
    EXPECT_EQ(device_->voiceCount(), 4);
    // The music's pitch follows a time scale that sinks to 0 and rises again.
    for (float pitch : {1.f, 0.5f, 0.1f, 0.01f, 0.f, 0.f, 0.3f, 1.f}) {
        // Pitch 0 comes twice in a row, so a voice that is already held is updated again.
        music->SetPitch(pitch);
        engine.Frame(1.f / 20.f);
    }
    music->Pause();
    engine.Frame(1.f / 20.f);
    music->UnPause();
    // With these, 13 frames of 0.05 s have run, far past the 0.1 s one-shots; the looping music
    // keeps the one voice and the one buffer that remain.
    for (int i = 0; i < 4; ++i) engine.Frame(1.f / 20.f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(sfx->isPlaying()) << "0.1 s one-shots are over";
    EXPECT_EQ(device_->voiceCount(), 1);
    EXPECT_EQ(device_->bufferCount(), 1) << "the one-shots' clips were let go and their buffers freed";
    EXPECT_EQ(device_->errorCount(), 0);
}

}  // namespace
}  // namespace pl
