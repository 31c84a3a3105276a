#pragma once
// FontFace: one TrueType font file's bytes and stb_truetype's view of them, read on the CPU (no GL), shared
// by the UI's text measuring and the GL glyph atlas so that both read the same faces the same way.
#include <stb/stb_truetype.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace pl {

struct FontFace {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units, descent < 0

    // Reads `file` (at most 64 MiB) and prepares it; false for a missing, unreadable, empty or non-font file.
    // With `warnUnusable`, a file that exists but cannot be read logs one warning.
    bool Load(const std::filesystem::path& file, bool warnUnusable);
    // Font units to pixels at an em size of `pixels`.
    [[nodiscard]] float Scale(int pixels) const;
};

// The first of `files` that loads, or nullptr.
[[nodiscard]] std::unique_ptr<FontFace> LoadFirstFontFace(const std::vector<std::filesystem::path>& files,
                                                          bool warnUnusable);

}  // namespace pl
