#pragma once
// SoundBank: the game's clips, made by synthesis (no sound files), each under the name that scene data and the
// audio service use. A clip is made the first time it is asked for and kept for the process's life, so every
// source shares one copy; making is deterministic (seeded noise), the same clip on every run, on any thread.
// Effects and object sounds take a few milliseconds and are made on the calling thread; music takes a few
// hundred, so each piece is made on a thread of its own, started the first time it is asked for, and scene
// data takes a stand-in (Music) that sources swap for the made piece once it is ready.
//
// Music (stereo, 22050 Hz, loop seamlessly): "Coldline", "Abyss2",
// "amen-break-pattern-for-breakcore_106bpm_B_minor". Effects of the audio service (mono, 44100 Hz): "coinPickup",
// "bird", "camera-13695", "short-finger-snap-one-shot", "young-man-being-hurt-95628", "GameOver". Sounds of single
// objects (mono, 44100 Hz): "SledLoop" (loops seamlessly), "Impulse", "Purchase", "LevelUp", "Snap",
// "DialogueBlip".
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace pl::scenes {

class SoundBank {
public:
    enum class Kind { Music, Effect, ObjectSound };
    struct Entry {
        std::string_view name;
        Kind kind;
        bool loops;  // made to loop without a seam
    };

    // Every clip the bank can make, in a fixed order (music, effects, object sounds).
    [[nodiscard]] static const std::vector<Entry>& Catalogue();
    // The clip named `name` (exact, letter case included), made on first use; for music, waits until it is made.
    // An unknown name logs a warning and gives null.
    [[nodiscard]] static AudioClipPtr Get(std::string_view name);
    // The music named `name` without waiting: the made clip when it is ready, else a silent stand-in of its name,
    // format and length (AudioClip::StandIn; the same one until it is made) while it is made off this thread.
    // Not music: a warning and null.
    [[nodiscard]] static AudioClipPtr Music(std::string_view name);
    // The clips of one kind in catalogue order (the audio service's music and effect libraries); music as Music
    // gives it.
    [[nodiscard]] static std::vector<AudioClipPtr> Clips(Kind kind);
    // Starts making every clip off the calling thread: each piece of music on a thread of its own, the effects
    // and object sounds one after the other on one more (a few tens of milliseconds in all, so they are ready
    // before a scene plays them; Get waits for one that is not). For the start of a process.
    static void StartMaking();
    // Makes every clip now, waiting for those being made elsewhere.
    static void Preload();
    // Forgets the made clips and stand-ins (sources that hold one keep theirs); the next Get makes it again.
    // Music already being made is not made twice: its next Get waits for it.
    static void Clear();
};

}  // namespace pl::scenes
