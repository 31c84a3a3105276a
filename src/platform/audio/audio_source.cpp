/*
 * Keeps each source's playback state in its own voices and mirrors it to the device. Play and
 * PlayOneShot make voices, Advance moves them on by real time and ends those past their clip's
 * length, and SendAll starts or updates the device voices to match. Positions come from this clock
 * and are not read back from the device, so a voice the device could not take still runs and ends
 * on time.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace pl {

namespace {
// NaN needs its own test: comparisons with it are false, so std::max(v, 0.f) would hand it back.
float HoldAtLeastZero(float v) { return std::isnan(v) ? 0.f : std::max(v, 0.f); }
}  // namespace

AudioSource::AudioSource() { AudioSystem::Register(*this); }

AudioSource::~AudioSource() {
    AudioSystem::Unregister(*this);
    if (main_) Release(*main_);
    for (Voice& v : oneShots_) Release(v);
}

void AudioSource::SetClip(AudioClipPtr clip) {
    clip = AudioClip::Resolve(std::move(clip));
    // Compared after resolving, so setting a clip that resolves to the one already held leaves
    // playback running.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    if (main_) {
        Release(*main_);
        main_.reset();
    }
}

void AudioSource::SetVolume(float v) {
    volume_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    SendAll();
}

void AudioSource::SetPitch(float p) {
    pitch_ = HoldAtLeastZero(p);
    SendAll();
}

AudioSource::Voice AudioSource::NewVoice(AudioClipPtr clip, float volumeScale) const {
    Voice v;
    v.clip = std::move(clip);
    v.volumeScale = volumeScale;
    v.startFrame = Time::frameCount();
    return v;
}

void AudioSource::Play() {
    AudioSystem::EnsurePumped();
    if (main_) {
        Release(*main_);
        main_.reset();
    }
    // Ending the pause also frees held one-shots; marking the frame keeps Advance from adding time
    // during which they were still held.
    if (paused_) {
        paused_ = false;
        resumeFrame_ = Time::frameCount();
    }
    if (clip_) {
        main_ = NewVoice(clip_, 1.f);
        Send(*main_, true);
    }
    SendAll();
}

void AudioSource::Pause() {
    // With nothing to hold, the pause is not taken, so a one-shot played later does not start out
    // held.
    if (paused_ || (!main_ && oneShots_.empty())) return;
    paused_ = true;
    SendAll();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    resumeFrame_ = Time::frameCount();
    SendAll();
}

void AudioSource::Stop() {
    paused_ = false;
    if (main_) {
        Release(*main_);
        main_.reset();
    }
    for (Voice& v : oneShots_) Release(v);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource.PlayOneShot on \"" + gameObject().name + "\" without a clip");
        return;
    }
    AudioSystem::EnsurePumped();
    if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) {
        // New one-shots go to the back, so the front is the oldest. Release comes before erase
        // because a Voice does not stop its device voice when destroyed.
        Release(oneShots_.front());
        oneShots_.erase(oneShots_.begin());
    }
    oneShots_.push_back(NewVoice(AudioClip::Resolve(std::move(clip)), HoldAtLeastZero(volumeScale)));
    Send(oneShots_.back(), false);
}

bool AudioSource::running() const { return !paused_ && isActiveAndEnabled(); }

bool AudioSource::isPlaying() const { return running() && (main_ || !oneShots_.empty()); }

float AudioSource::time() const { return main_ ? static_cast<float>(main_->position) : 0.f; }

AudioDevice::VoiceParams AudioSource::ParamsFor(const Voice& v, bool isMain) const {
    AudioDevice::VoiceParams p;
    // The product can pass 1, since volumeScale has no upper bound: volume 0.5 with scale 3 gives
    // 1.5, sent as 1.
    p.gain = mute ? 0.f : std::min(volume_ * v.volumeScale, 1.f);
    p.pitch = pitch_;
    p.loop = isMain && loop;
    p.running = running();
    return p;
}

void AudioSource::Send(Voice& v, bool isMain) {
    const AudioDevice::VoiceParams p = ParamsFor(v, isMain);
    if (v.generation != AudioDevice::generation() || !AudioDevice::isOpen()) {
        // First time on this device (or the device changed): start the voice where the clip stands.
        AudioDevice& device = AudioDevice::Get();
        v.id = device.StartVoice(v.clip, v.position, p);
        // Read after Get, which may have opened a device and raised the generation.
        v.generation = AudioDevice::generation();
        return;
    }
    // A voice the device refused has the current generation but no id; it is not retried here and
    // stays silent while its position moves on.
    if (v.id != AudioDevice::kNoVoice) AudioDevice::Get().UpdateVoice(v.id, p);
}

void AudioSource::SendAll() {
    if (main_) Send(*main_, true);
    for (Voice& v : oneShots_) Send(v, false);
}

void AudioSource::Release(Voice& v) {
    // An id from an older generation may now belong to another source's voice, so it is just
    // forgotten.
    if (v.id != AudioDevice::kNoVoice && v.generation == AudioDevice::generation() && AudioDevice::isOpen())
        AudioDevice::Get().StopVoice(v.id);
    v.id = AudioDevice::kNoVoice;
}

void AudioSource::TakeMadeClips() {
    if (clip_ && clip_->isStandIn() && (!main_ || main_->clip == clip_)) clip_ = AudioClip::Resolve(clip_);
    auto take = [](Voice& v) {
        if (!v.clip->isStandIn()) return;
        AudioClipPtr made = v.clip->Made();
        if (!made) return;
        // Released while the id is still current; the generation set below would make Release skip
        // StopVoice.
        Release(v);
        v.clip = std::move(made);
        v.generation = ~0u;  // started again on the device, at its position, by the next Send
    };
    if (main_) {
        take(*main_);
        if (clip_ && clip_->isStandIn()) clip_ = main_->clip;
    }
    for (Voice& v : oneShots_) take(v);
}

void AudioSource::Advance(double realDt) {
    // Checked even when nothing plays, so that clip() also changes to the made clip.
    if (clip_ && clip_->isStandIn()) TakeMadeClips();
    if (!main_ && oneShots_.empty()) return;
    if (main_ && main_->clip->isStandIn()) TakeMadeClips();
    for (const Voice& v : oneShots_)
        if (v.clip->isStandIn()) {
            TakeMadeClips();
            break;
        }
    if (running()) {
        const std::uint64_t frame = Time::frameCount();
        // The frame's time partly passed before the resume, so that frame adds nothing. Otherwise
        // 0.02 s at pitch 1.5 moves a voice 0.03 s.
        const double step = frame == resumeFrame_ ? 0.0 : realDt * pitch_;
        auto moveOn = [&](Voice& v) {
            if (v.startFrame != frame) v.position += step;
        };
        if (main_) {
            moveOn(*main_);
            const double length = main_->clip->length();
            if (main_->position >= length) {
                if (loop && length > 0.0) {
                    // Keeps the overshoot so loops do not drift: position 2.03 in a 2 s clip
                    // becomes 0.03. A clip of length 0 ends even when looping, as fmod by 0 gives
                    // NaN.
                    main_->position = std::fmod(main_->position, length);
                } else {
                    Release(*main_);
                    main_.reset();
                }
            }
        }
        for (auto it = oneShots_.begin(); it != oneShots_.end();) {
            moveOn(*it);
            if (it->position >= it->clip->length()) {
                Release(*it);
                it = oneShots_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Sent even while held: loop and mute are plain fields, and this call carries their changes to
    // the device.
    SendAll();
}

void AudioSource::Awake() { AudioSystem::EnsurePumped(); }

void AudioSource::OnEnable() {
    resumeFrame_ = Time::frameCount();
    if (playOnAwake && !awakePlayed_) {
        awakePlayed_ = true;
        Play();
        return;
    }
    SendAll();
}

void AudioSource::OnDisable() { SendAll(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace pl
