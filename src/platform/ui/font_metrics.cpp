/*
 * Turns characters into pen movements using the faces loaded from disk, and converts between UTF-8
 * and code points. A caller decodes a text, then asks for the advance of each character together
 * with the one after it, so that kerning can be added. Without a regular face the advances are 0.
 */
#include "platform/ui/font_metrics.h"

#include <stb/stb_truetype.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/ui/font_face.h"

namespace pl {

namespace {

// The glyph drawn for `cp`: a tab as a space, a missing character as '?'.
int GlyphIndex(const FontFace& face, char32_t cp) {
    if (cp == U'\t') cp = U' ';
    int index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
    // Glyph index 0 means the font lacks the character. Space and control characters are left at 0
    // instead of turning into a '?'.
    if (index == 0 && cp > 0x20) index = stbtt_FindGlyphIndex(&face.info, '?');
    return index;
}

}  // namespace

// Constructor and destructor are defined here because the header only declares FontFace, and
// unique_ptr needs the complete type to delete it.
FontMetrics::FontMetrics() = default;
FontMetrics::~FontMetrics() = default;

std::vector<std::filesystem::path> FontMetrics::DefaultRegular() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
            "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
}

std::vector<std::filesystem::path> FontMetrics::DefaultBold() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"};
}

FontMetrics& FontMetrics::Default() {
    static FontMetrics metrics;
    // A static initialiser runs once, so the load and its warning are not repeated on later calls,
    // even after a failure.
    static const bool loaded = [] {
        const bool ok = metrics.Load(DefaultRegular(), DefaultBold());
        if (!ok) Log::Warning("UI font not found (install fonts-dejavu-core); texts are not measured");
        return ok;
    }();
    (void)loaded;
    return metrics;
}

bool FontMetrics::Load(const std::vector<std::filesystem::path>& regular,
                       const std::vector<std::filesystem::path>& bold) {
    regular_ = LoadFirstFontFace(regular, false);
    // Bold is loaded only next to a regular face, so a bold font alone still counts as not loaded.
    bold_ = regular_ ? LoadFirstFontFace(bold, false) : nullptr;
    return regular_ != nullptr;
}

bool FontMetrics::loaded() const { return regular_ != nullptr; }

float FontMetrics::Advance(char32_t cp, char32_t next, int pixels, bool bold) const {
    if (!regular_ || cp == U'\n' || cp == U'\r') return 0.f;
    const FontFace& face = bold && bold_ ? *bold_ : *regular_;
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(std::clamp(pixels, 4, 256)));
    const int index = GlyphIndex(face, cp);
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&face.info, index, &advance, &lsb);
    float out = static_cast<float>(advance) * scale;
    // Kerning belongs to the pair, so it is left out at the end of a text or line and when either
    // glyph is the missing one.
    if (next != 0 && next != U'\n' && next != U'\r' && index != 0) {
        const int nextIndex = GlyphIndex(face, next);
        if (nextIndex != 0) out += static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, index, nextIndex)) * scale;
    }
    return out;
}

std::vector<char32_t> DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c, n = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F, n = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F, n = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07, n = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last continuation byte sits at i + n and must lie inside the text. A broken sequence
        // gives up only its lead byte and decoding resumes at the next one: E2 82 at the end of a
        // text yields two U+FFFD, one for the cut-off lead and one for the stray continuation
        // byte.
        bool ok = i + static_cast<std::size_t>(n) < s.size();
        for (int k = 1; ok && k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Example: U+20AC becomes E2 82 AC, from its top 4, middle 6 and low 6 bits.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace pl
