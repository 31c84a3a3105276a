#pragma once
// AudioSource: a component that plays a main clip (Play/Pause/UnPause/Stop, optionally looping) and overlapping
// one-shots (PlayOneShot) on its object.
//
// Playback runs in real time: every frame (step 6, see AudioSystem) each sounding voice moves on by the frame's
// unscaled time × pitch, so a clip sounds for length ÷ pitch seconds of real time; the game's time scale reaches
// audio only through pitches that game code sets. A voice started during a frame moves on from the next frame.
// This state is the same on every device (the null device included): the device only renders it.
//
// A stand-in clip (AudioClip::StandIn) plays silent until its made clip is ready; from that frame on the made
// clip plays in its place, from the position the stand-in had reached.
//
// Held voices: a paused source, a source whose component is disabled or whose object is inactive, and a pitch of
// 0 all hold every voice at its position. Pause is the caller's (isPlaying reads false, UnPause or Play ends
// it); a disabled source resumes when enabled again; a pitch of 0 keeps isPlaying true and resumes as the pitch
// rises.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/component.h"

namespace pl {

class AudioSource : public Component {
public:
    // Further one-shots beyond this many sounding at once end the oldest.
    static constexpr int kMaxOneShots = 8;

    AudioSource();
    ~AudioSource() override;

    // The main clip. Setting a different clip (or none) ends the main clip's playback; one-shots go on.
    [[nodiscard]] const AudioClipPtr& clip() const { return clip_; }
    void SetClip(AudioClipPtr clip);

    // The main clip starts again at its start when it reaches its end, until stopped. Read every frame.
    bool loop = false;
    // Silences every voice without holding it. Read every frame.
    bool mute = false;
    // Play() the clip the first time the component is enabled on an active object (once per component).
    bool playOnAwake = false;

    // Held within 0..1 (a value that is not a number gives 0); applies to every voice at once. A one-shot
    // sounds at volume × its volume scale.
    [[nodiscard]] float volume() const { return volume_; }
    void SetVolume(float v);
    // Playback speed factor, held at 0 or more (not a number gives 0). Reported as set, 0 included; 0 holds
    // every voice at its position without ending it.
    [[nodiscard]] float pitch() const { return pitch_; }
    void SetPitch(float p);

    // Starts the main clip from its start (again, if it was playing) and ends a pause. No clip: ends the main
    // clip only.
    void Play();
    // Holds every voice where it is, when something plays.
    void Pause();
    // Ends a pause; the voices go on from where they were held.
    void UnPause();
    // Ends the main clip, every one-shot and a pause.
    void Stop();
    // Plays `clip` once, over whatever already plays, at volume × volumeScale (volumeScale held at 0 or more).
    // Does not change clip(). While the source is paused the one-shot waits for UnPause/Play.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.f);

    // True while the main clip or any one-shot sounds (a looping clip until stopped), a pitch of 0 included;
    // false while paused or disabled.
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool isPaused() const { return paused_; }
    // The main clip's position in seconds within the clip; 0 when it does not play.
    [[nodiscard]] float time() const;
    [[nodiscard]] int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

private:
    friend class AudioSystem;

    struct Voice {
        AudioClipPtr clip;
        double position = 0.0;  // seconds into the clip
        float volumeScale = 1.f;
        std::uint64_t startFrame = 0;
        AudioDevice::VoiceId id = AudioDevice::kNoVoice;
        unsigned generation = 0;  // the device generation that `id` belongs to
    };

    // Swaps stand-in clips whose made clip is ready (the main clip and every voice, which keep their positions).
    void TakeMadeClips();
    // Moves every sounding voice on by realDt × pitch, ends finished ones, sends the state to the device.
    void Advance(double realDt);
    [[nodiscard]] bool running() const;
    [[nodiscard]] AudioDevice::VoiceParams ParamsFor(const Voice& v, bool isMain) const;
    void Send(Voice& v, bool isMain);
    void SendAll();
    static void Release(Voice& v);
    [[nodiscard]] Voice NewVoice(AudioClipPtr clip, float volumeScale) const;

    AudioClipPtr clip_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool paused_ = false;
    bool awakePlayed_ = false;
    // Frame in which the source last went from held to sounding; that frame does not move it on.
    std::uint64_t resumeFrame_ = 0;
    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
};

}  // namespace pl
