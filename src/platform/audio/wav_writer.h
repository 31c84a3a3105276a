#pragma once
// WriteWav: saves a clip as a 16-bit PCM RIFF/WAVE file (float clips are clipped to full scale). For checking
// sounds by ear and with audio tools; the game never writes sound files.
#include <filesystem>

#include "platform/audio/audio_clip.h"

namespace pl {

// Returns false (with a logged error) when the file cannot be written.
bool WriteWav(const AudioClip& clip, const std::filesystem::path& path);

}  // namespace pl
