/*
 * Renders voices through OpenAL, with one AL source per voice and one buffer per clip, shared by
 * the voices that play it. StartVoice attaches the buffer and has Apply set the params,
 * UpdateVoice passes on changes, and StopVoice detaches the buffer but keeps the source for reuse.
 * Pump deletes the buffers of expired clips. AL calls act on the current context, which Open sets
 * and the destructor clears before closing the device.
 */
#include "platform/audio/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"

namespace pl {

namespace {
constexpr int kLoggedErrors = 10;
}

struct OpenAlAudioDevice::Impl {
    struct Voice {
        ALuint source = 0;
        AudioClipPtr clip;
        VoiceParams params;
        bool used = false;
    };
    struct Buffer {
        // Weak, so that a cached buffer does not keep its clip alive; expiry tells Pump to delete
        // the buffer.
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    std::vector<Voice> voices;
    // Ids of stopped voices. Their AL sources still exist and are used again before new ones are
    // generated.
    std::vector<VoiceId> free;
    std::unordered_map<std::uint64_t, Buffer> buffers;
    int live = 0;
    int errors = 0;
    bool exhaustedLogged = false;

    // Reads and counts the AL error state after `what`.
    bool Check(const char* what) {
        // Reading also clears the error. AL keeps the first one since the last read, so it may
        // stem from an earlier unchecked call than the one `what` names.
        const ALenum e = alGetError();
        if (e == AL_NO_ERROR) return true;
        // Every error counts towards errorCount, but logging ends after kLoggedErrors, so a fault
        // repeated each frame cannot flood the log.
        if (errors++ < kLoggedErrors) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(e));
            Log::Warning(std::string("Audio: OpenAL error ") + code + " in " + what);
        }
        return false;
    }

    Voice* Find(VoiceId v) {
        if (v < 0 || static_cast<std::size_t>(v) >= voices.size() || !voices[static_cast<std::size_t>(v)].used)
            return nullptr;
        return &voices[static_cast<std::size_t>(v)];
    }

    // Returns the clip's cached buffer or uploads one; 0 means failure, and as nothing is cached
    // then, the next voice of the clip tries again.
    ALuint BufferFor(const AudioClipPtr& clip) {
        if (auto it = buffers.find(clip->id()); it != buffers.end()) return it->second.buffer;
        ALuint b = 0;
        alGenBuffers(1, &b);
        if (!Check("alGenBuffers")) return 0;
        const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        std::vector<std::int16_t> converted;
        const std::int16_t* data = clip->int16Samples().data();
        std::size_t count = clip->int16Samples().size();
        if (clip->format() != AudioClip::Format::Int16) {
            converted = clip->ToInt16();
            data = converted.data();
            count = converted.size();
        }
        // The size is in bytes: 1000 samples pass as 2000. AL copies the data, so `converted` may
        // go when this returns.
        alBufferData(b, format, data, static_cast<ALsizei>(count * sizeof(std::int16_t)), clip->sampleRate());
        if (!Check("alBufferData")) {
            alDeleteBuffers(1, &b);
            // Drops any error from the delete, so the next Check does not report it.
            alGetError();
            return 0;
        }
        buffers[clip->id()] = {clip, b};
        return b;
    }

    static bool Audible(const VoiceParams& p) { return p.running && p.pitch >= kMinPitch; }

    // Sends what differs from v.params, or everything with `force`. A new voice needs force
    // because a reused source still has its previous voice's AL settings, which the reset params
    // no longer reflect.
    void Apply(Voice& v, const VoiceParams& p, bool force) {
        const ALuint s = v.source;
        if (force || p.gain != v.params.gain) alSourcef(s, AL_GAIN, std::clamp(p.gain, 0.f, 1.f));
        // AL gets at least kMinPitch; a lower pitch is rendered by pausing. Going from 1 to 0 sets
        // 0.001 and then pauses the source.
        if (force || p.pitch != v.params.pitch) alSourcef(s, AL_PITCH, std::max(p.pitch, kMinPitch));
        if (force || p.loop != v.params.loop) alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        const bool want = Audible(p);
        const bool had = !force && Audible(v.params);
        if (want != had || force) {
            ALint state = AL_INITIAL;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            // A voice that ran to its end stays finished: the source's own clock decides when it is over.
            if (want && (state == AL_INITIAL || state == AL_PAUSED)) alSourcePlay(s);
            // A voice started held is still AL_INITIAL, so it is not paused; it plays from its set
            // offset once it becomes audible.
            if (!want && state == AL_PLAYING) alSourcePause(s);
        }
        v.params = p;
        Check("voice update");
    }
};

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    // The null test must come first: making a null context current is a valid call that succeeds
    // by clearing the current one.
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->device = device;
    impl->context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    impl->name = name ? name : "OpenAL";
    // Clears any earlier error so that the count starts from this device's own calls.
    alGetError();
    alListenerf(AL_GAIN, 1.f);
    impl->Check("listener");
    Log::Info("Audio: OpenAL device \"" + impl->name + "\"");
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(impl)));
}

OpenAlAudioDevice::OpenAlAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    Impl& m = *impl_;
    // The AL deletions below act on the current context, so it must be this one.
    alcMakeContextCurrent(m.context);
    for (auto& v : m.voices) {
        alSourceStop(v.source);
        // Detaches the buffer, since AL refuses to delete one still attached to a source. For the
        // same reason the sources go before the buffers.
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    m.voices.clear();
    for (auto& [id, b] : m.buffers) alDeleteBuffers(1, &b.buffer);
    m.buffers.clear();
    m.Check("shutdown");
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

const std::string& OpenAlAudioDevice::name() const { return impl_->name; }

AudioDevice::VoiceId OpenAlAudioDevice::StartVoice(const AudioClipPtr& clip, double offset, const VoiceParams& params) {
    Impl& m = *impl_;
    // The source treats kNoVoice as a silent voice and keeps its own position.
    if (!clip || clip->frames() == 0) return kNoVoice;
    const ALuint buffer = m.BufferFor(clip);
    if (buffer == 0) return kNoVoice;

    VoiceId id;
    if (!m.free.empty()) {
        id = m.free.back();
        m.free.pop_back();
    } else {
        if (static_cast<int>(m.voices.size()) >= kMaxVoices) {
            if (!m.exhaustedLogged) Log::Warning("Audio: all voices busy, a sound plays silent");
            m.exhaustedLogged = true;
            return kNoVoice;
        }
        ALuint s = 0;
        alGenSources(1, &s);
        if (!m.Check("alGenSources")) return kNoVoice;
        // Placed at the listener with no rolloff, so distance does not change the volume. Set
        // once, because these settings stay with the source when it is reused.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0.f, 0.f, 0.f);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.f);
        id = static_cast<VoiceId>(m.voices.size());
        m.voices.push_back({s, nullptr, {}, false});
    }
    // Taken after push_back, which may move the elements.
    Impl::Voice& v = m.voices[static_cast<std::size_t>(id)];
    v.used = true;
    // Holding the clip keeps it from expiring, so Pump leaves its buffer alone while this voice
    // uses it.
    v.clip = clip;
    ++m.live;
    // A reused source is AL_STOPPED, which Apply takes for a finished voice and would not play.
    // Rewinding returns it to AL_INITIAL.
    alSourceRewind(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    if (offset > 0.0) {
        const double length = clip->length();
        // AL takes offsets within the buffer only: [0, length).
        const double last = length - 1.0 / clip->sampleRate();
        // For a 2 s clip at 1000 Hz `last` is 1.999: offset 5 becomes 1 when looping and 1.999
        // when not.
        const double at = std::min(params.loop ? std::fmod(offset, length) : offset, last);
        // Kept by the source and applied when it starts playing.
        alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(at));
    }
    m.Apply(v, params, true);
    return id;
}

void OpenAlAudioDevice::UpdateVoice(VoiceId voice, const VoiceParams& params) {
    Impl& m = *impl_;
    if (Impl::Voice* v = m.Find(voice)) {
        const VoiceParams& old = v->params;
        // Sources send their params every frame, so an unchanged voice costs no AL calls.
        if (old.gain == params.gain && old.pitch == params.pitch && old.loop == params.loop &&
            old.running == params.running)
            return;
        m.Apply(*v, params, false);
    }
}

void OpenAlAudioDevice::StopVoice(VoiceId voice) {
    Impl& m = *impl_;
    Impl::Voice* v = m.Find(voice);
    if (!v) return;
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    m.Check("alSourceStop");
    v->used = false;
    // Lets the clip expire if nothing else holds it, after which Pump can delete its buffer.
    v->clip.reset();
    v->params = {};
    m.free.push_back(voice);
    --m.live;
}

AudioDevice::VoiceState OpenAlAudioDevice::QueryVoice(VoiceId voice) const {
    Impl& m = *impl_;
    const Impl::Voice* v = m.Find(voice);
    if (!v) return VoiceState::None;
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    m.Check("alGetSourcei");
    switch (state) {
        case AL_PLAYING:
            return VoiceState::Playing;
        case AL_STOPPED:
            return VoiceState::Finished;
        // Covers AL_INITIAL, a voice started held, as well as AL_PAUSED.
        default:
            return VoiceState::Held;
    }
}

int OpenAlAudioDevice::voiceCount() const { return impl_->live; }

void OpenAlAudioDevice::Pump() {
    Impl& m = *impl_;
    // A clip's buffer is attached only to voices that hold the clip, so an expired clip's buffer is free.
    for (auto it = m.buffers.begin(); it != m.buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = m.buffers.erase(it);
        } else {
            ++it;
        }
    }
    m.Check("pump");
}

int OpenAlAudioDevice::errorCount() const { return impl_->errors; }

// Includes buffers of expired clips until the next Pump.
int OpenAlAudioDevice::bufferCount() const { return static_cast<int>(impl_->buffers.size()); }

}  // namespace pl
