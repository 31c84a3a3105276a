/*
 * Validates and cleans leaderboard text: names coming from the service, names about to be uploaded
 * and board keys. Name handling rests on one UTF-8 scanner, which yields a sequence length that
 * tells the decoder how many bytes to combine and the counting loops how far to step. The upload
 * and list checks build on these helpers and report a refusal through the log and their return
 * value; upload refusals also raise a shared static counter.
 */
#include "platform/services/leaderboard_client.h"

#include <algorithm>

#include "platform/core/log.h"

namespace pl {
namespace {

// Length of the valid UTF-8 sequence that starts at s[i] (1 to 4), or 0 when none starts there. Overlong forms,
// surrogates and values above U+10FFFF are not valid.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    // The cast keeps bytes from 0x80 up positive where char is signed; the range tests below rely
    // on it. The caller guarantees i < s.size().
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        // Narrowing the second byte rules out bad values without decoding: E0 80 80 would be an
        // overlong form, ED A0 80 the surrogate U+D800, and F4 90 80 80 would be U+110000.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this test must precede the reads of
    // the following bytes.
    if (i + n > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

// Needs an n that SequenceLength returned as non-zero, since nothing is checked here. For "é" (C3
// A9): (0x03 << 6) | 0x29 = 0xE9.
char32_t Decode(std::string_view s, std::size_t i, std::size_t n) {
    const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
        case 1:
            return b(0);
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

// Characters that would break a row or turn the text around them: controls, line and paragraph separators,
// bidirectional marks, embeddings, overrides and isolates, zero-width characters.
bool Hidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x061C || c == 0x200E ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           (c >= 0x200B && c <= 0x200D) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

}  // namespace

std::string LeaderboardClient::ShownName(std::string_view name) {
    std::string out;
    std::size_t kept = 0;
    // Dropped characters advance i but not kept, so they use up none of the length limit.
    for (std::size_t i = 0; i < name.size() && kept < kMaxNameLength;) {
        const std::size_t n = SequenceLength(name, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
            ++kept;
            ++i;
            continue;
        }
        if (!Hidden(Decode(name, i, n))) {
            out.append(name.substr(i, n));
            ++kept;
        }
        i += n;
    }
    return out;
}

bool LeaderboardClient::IsNameCharacter(char32_t c) { return !Hidden(c) && c != 0x180E && c != '<' && c != '>'; }

std::size_t LeaderboardClient::NameLength(std::string_view name) {
    std::size_t count = 0;
    // An invalid byte has length 0; max turns that into a step of 1, so the loop always advances
    // and counts it as one character.
    for (std::size_t i = 0; i < name.size(); ++count) i += std::max<std::size_t>(1, SequenceLength(name, i));
    return count;
}

bool LeaderboardClient::IsBoardKey(std::string_view key) {
    return key.size() == kBoardKeyLength &&
           std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Stops at the first failing check, so a refused upload logs one error and raises refusals() by
// exactly one. The texts spell out 64 and 127, so they must change along with the constants.
bool LeaderboardClient::MayUpload(std::string_view publicKey, std::string_view name, bool identified) {
    if (!IsBoardKey(publicKey)) {
        Log::Error("Leaderboard: upload refused, the board key is not 64 lower-case hexadecimal digits");
        NoteRefusal();
        return false;
    }
    if (name.empty()) {
        Log::Error("Leaderboard: upload refused, the name is empty");
        NoteRefusal();
        return false;
    }
    if (NameLength(name) > kMaxNameLength) {
        Log::Error("Leaderboard: upload refused, the name is longer than 127 characters");
        NoteRefusal();
        return false;
    }
    if (!identified) {
        Log::Error("Leaderboard: upload refused, the device is not identified with the service yet");
        NoteRefusal();
        return false;
    }
    return true;
}

// A refused list leaves refusals() alone, because that counter covers uploads.
bool LeaderboardClient::MayList(std::string_view publicKey) {
    if (IsBoardKey(publicKey)) return true;
    Log::Error("Leaderboard: list refused, the board key is not 64 lower-case hexadecimal digits");
    return false;
}

}  // namespace pl
