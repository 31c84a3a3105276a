/*
 * Writes a 44-byte header followed by the samples, in little-endian order through Put16 and Put32.
 * A stream that has failed ignores later writes, so one check at the end covers them all.
 */
#include "platform/audio/wav_writer.h"

#include <cstdint>
#include <fstream>

#include "platform/core/log.h"

namespace pl {
namespace {

// Splitting by value rather than copying memory gives the same byte order on any host.
void Put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool WriteWav(const AudioClip& clip, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("WriteWav: cannot open " + path.string());
        return false;
    }
    const std::vector<std::int16_t> samples = clip.ToInt16();
    const auto channels = static_cast<std::uint16_t>(clip.channels());
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate());
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts everything after this field: 4 for the WAVE tag, 24 for the format chunk and 8 for
    // the data chunk's header.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * 2u);
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
    // Pushes out buffered bytes first, so that a full disk shows up in the check below.
    out.flush();
    if (!out) {
        Log::Error("WriteWav: failed writing " + path.string());
        return false;
    }
    return true;
}

}  // namespace pl
