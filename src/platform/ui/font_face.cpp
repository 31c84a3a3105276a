/*
 * Reads a font file whole into memory and sets up stb_truetype's view of it, with the vertical
 * metrics in font units. LoadFirstFontFace tries its candidates in order and hands the first
 * usable face to the caller.
 */
#include "platform/ui/font_face.h"

#include "platform/core/file_reader.h"
#include "platform/core/log.h"

namespace pl {

bool FontFace::Load(const std::filesystem::path& file, bool warnUnusable) {
    const FileRead read = ReadRegularFile(file, std::size_t{64} << 20);
    if (!read.ok()) {
        if (warnUnusable && !read.missing()) Log::Warning("Font " + file.string() + " is not used: " + read.why);
        return false;
    }
    data.assign(read.text.begin(), read.text.end());
    if (data.empty()) return false;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    // stb_truetype keeps a pointer into these bytes, not a copy, so `data` must not change while
    // `info` is in use.
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return false;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    return true;
}

float FontFace::Scale(int pixels) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixels)); }

std::unique_ptr<FontFace> LoadFirstFontFace(const std::vector<std::filesystem::path>& files, bool warnUnusable) {
    for (const auto& f : files) {
        auto face = std::make_unique<FontFace>();
        if (face->Load(f, warnUnusable)) return face;
    }
    return nullptr;
}

}  // namespace pl
