/*
 * Rasterises glyphs on demand into one single-channel texture and remembers where each one lies.
 * Init loads the faces and creates the texture, so it comes before the first frame. Get looks a
 * glyph up by codepoint, size and weight; on a miss it asks Place for a spot and uploads the
 * bitmap there. Place hands out space in horizontal shelves and takes none back, so room returns
 * only when Clear resets them. A glyph without room sets overflowed_, which makes the next
 * BeginFrame clear the atlas and raise generation_.
 */
#include "platform/render/gl/gl_font_atlas.h"

#include <epoxy/gl.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "platform/ui/font_face.h"
#include "platform/ui/font_metrics.h"

namespace pl {

namespace {

constexpr int kPadding = 1;
constexpr int kWhite = 4;  // side of the white block at the atlas's origin

// Packs the three parts into separate bit ranges, so different glyphs cannot share a key: bold in
// bit 63, the size from bit 32, the codepoint in the low 32. Bold 'A' at 16 pixels gives
// 0x8000001000000041.
std::uint64_t Key(char32_t cp, int pixels, bool bold) {
    return (static_cast<std::uint64_t>(bold) << 63) | (static_cast<std::uint64_t>(pixels) << 32) | cp;
}

}  // namespace

GlFontAtlas::GlFontAtlas() = default;

GlFontAtlas::~GlFontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

std::vector<std::filesystem::path> GlFontAtlas::DefaultRegular() { return FontMetrics::DefaultRegular(); }

std::vector<std::filesystem::path> GlFontAtlas::DefaultBold() { return FontMetrics::DefaultBold(); }

bool GlFontAtlas::Init(const std::vector<std::filesystem::path>& regular,
                       const std::vector<std::filesystem::path>& bold) {
    regular_ = LoadFirstFontFace(regular, true);
    bold_ = LoadFirstFontFace(bold, true);
    if (!regular_) {
        Log::Error("UI font not found (install fonts-dejavu-core); texts are not drawn");
        bold_.reset();
    } else if (!bold_) {
        Log::Warning("UI bold font not found; bold texts use the regular font");
    }
    // The texture is made even without a font, because flat fills still sample its white block. A
    // repeated Init keeps the same texture name.
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // No mipmaps are uploaded, and GL's default minifying filter needs them; without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Clear();
    return regular_ != nullptr;
}

void GlFontAtlas::Clear() {
    glyphs_.clear();
    ++generation_;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Zero the whole texture by rows of a cleared buffer, then the white block.
    std::vector<std::uint8_t> zero(static_cast<std::size_t>(kSize) * 64, 0);
    for (int y = 0; y < kSize; y += 64)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kSize, 64, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    const std::vector<std::uint8_t> white(kWhite * kWhite, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhite, kWhite, GL_RED, GL_UNSIGNED_BYTE, white.data());
    // The middle of the white block, 2 / 2048 on both axes. Linear filtering there blends only
    // white texels, so fills get no dark edge.
    whiteUV_ = Vector2{kWhite * 0.5f / kSize};
    shelfX_ = kWhite + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhite;
    overflowed_ = false;
}

void GlFontAtlas::BeginFrame() {
    if (overflowed_) Clear();
}

int GlFontAtlas::HoldPixels(int pixels) { return std::clamp(pixels, kMinPixels, kMaxPixels); }

// Puts the box on the current shelf, or opens a new one below the tallest box so far. With shelfX_
// at 2040 and w = 10, 2040 + 10 + 1 exceeds 2048, so the box starts a new shelf at x = 0. On
// failure x and y are left unset.
bool GlFontAtlas::Place(int w, int h, int& x, int& y) {
    if (shelfX_ + w + kPadding > kSize) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > kSize || w + kPadding > kSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const GlFontAtlas::Glyph& GlFontAtlas::Get(char32_t codepoint, int pixels, bool bold) {
    static const Glyph kNone{};
    if (!regular_) return kNone;
    pixels = HoldPixels(pixels);
    // Settled before the key is built, so without a bold font a bold request shares the regular
    // glyph's entry instead of rasterising it twice.
    bold = bold && bold_;
    const std::uint64_t key = Key(codepoint, pixels, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    FontFace& face = bold ? *bold_ : *regular_;
    const float scale = face.Scale(pixels);
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&face.info, g.index, &advance, &lsb);
    g.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face.info, g.index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A blank such as the space has an empty box: it takes no atlas room but is still cached below
    // for its advance.
    if (w > 0 && h > 0) {
        int ax = 0, ay = 0;
        if (Place(w, h, ax, ay)) {
            scratch_.assign(static_cast<std::size_t>(w) * h, 0);
            stbtt_MakeGlyphBitmap(&face.info, scratch_.data(), w, h, w, scale, scale, g.index);
            glBindTexture(GL_TEXTURE_2D, texture_);
            // Rows are tightly packed bytes. With GL's default alignment of 4, a glyph 5 pixels
            // wide would be read as 8 bytes per row and come out skewed.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w, h, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
            g.drawable = true;
            // Bitmap rows run top to bottom from texture row ay: the glyph's top is at v = ay.
            g.uvMin = {static_cast<float>(ax) / kSize, static_cast<float>(ay + h) / kSize};
            g.uvMax = {static_cast<float>(ax + w) / kSize, static_cast<float>(ay) / kSize};
            // stb_truetype measures y downwards, so the signs flip and the ends swap: y0 = -12, y1
            // = 3 becomes a box from -3 to 12.
            g.boxMin = {static_cast<float>(x0), static_cast<float>(-y1)};
            g.boxMax = {static_cast<float>(x1), static_cast<float>(-y0)};
        } else {
            // Not cached: the atlas starts over next frame and the glyph is placed then.
            overflowed_ = true;
            // Index and advance are already filled in, so text layout stays right although nothing
            // is drawn. The next skipped glyph overwrites this one.
            static Glyph skipped;
            skipped = g;
            return skipped;
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

GlFontAtlas::LineMetrics GlFontAtlas::Metrics(int pixels, bool bold) const {
    if (!regular_) return {};
    pixels = HoldPixels(pixels);
    const FontFace& face = bold && bold_ ? *bold_ : *regular_;
    const float s = face.Scale(pixels);
    return {static_cast<float>(face.ascent) * s, static_cast<float>(-face.descent) * s,
            static_cast<float>(face.lineGap) * s};
}

float GlFontAtlas::Kerning(int leftIndex, int rightIndex, int pixels, bool bold) const {
    // Index 0 means the font lacks the character, so there is no pair to kern.
    if (!regular_ || leftIndex == 0 || rightIndex == 0) return 0.f;
    pixels = HoldPixels(pixels);
    const FontFace& face = bold && bold_ ? *bold_ : *regular_;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, leftIndex, rightIndex)) * face.Scale(pixels);
}

}  // namespace pl
