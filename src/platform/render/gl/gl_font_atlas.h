#pragma once
// GlFontAtlas: the UI's two fonts (regular and bold, TrueType, rasterised by stb_truetype) and one glyph
// atlas texture (GL_R8, kSize x kSize) that holds the glyphs of every pixel size in use, rasterised on first
// use, so that all text and flat fills of a canvas draw from one texture. A small white block in a corner
// serves flat fills (whiteUV). When the atlas is full, the glyphs that do not fit are skipped for the rest of
// the frame and the atlas starts empty in the next (BeginFrame).
//
// Sizes are em sizes in pixels (the size of a font's em square, as UI font sizes are given), held in
// [kMinPixels, kMaxPixels]. Metrics and glyph boxes are in pixels with y up from the baseline.
// Needs a current GL context for every call, including destruction.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

namespace pl {

struct FontFace;

class GlFontAtlas {
public:
    static constexpr int kSize = 2048;
    static constexpr int kMinPixels = 4;
    static constexpr int kMaxPixels = 256;

    struct Glyph {
        bool drawable = false;  // false for blanks and for glyphs that did not fit
        Vector2 uvMin{0.f}, uvMax{0.f};
        Vector2 boxMin{0.f}, boxMax{0.f};  // from the pen on the baseline, pixels, y up
        float advance = 0.f;
        int index = 0;  // the font's glyph index (0: the font has no such character)
    };
    struct LineMetrics {
        float ascent = 0.f;   // above the baseline, > 0
        float descent = 0.f;  // below the baseline, > 0
        float lineGap = 0.f;
        [[nodiscard]] float lineHeight() const { return ascent + descent + lineGap; }
    };

    GlFontAtlas();
    ~GlFontAtlas();
    GlFontAtlas(const GlFontAtlas&) = delete;
    GlFontAtlas& operator=(const GlFontAtlas&) = delete;

    // Loads the fonts (the first readable file of each list) and creates the texture. Without a regular font
    // it logs one error and returns false; text then draws nothing. A missing bold font falls back to regular.
    bool Init(const std::vector<std::filesystem::path>& regular, const std::vector<std::filesystem::path>& bold);

    void BeginFrame();
    // The glyph, rasterised now if new. The reference is valid until the next call (copy what you keep).
    [[nodiscard]] const Glyph& Get(char32_t codepoint, int pixels, bool bold);
    [[nodiscard]] LineMetrics Metrics(int pixels, bool bold) const;
    // Extra advance between two glyphs (by glyph index), pixels.
    [[nodiscard]] float Kerning(int leftIndex, int rightIndex, int pixels, bool bold) const;
    [[nodiscard]] static int HoldPixels(int pixels);

    [[nodiscard]] unsigned texture() const { return texture_; }
    [[nodiscard]] Vector2 whiteUV() const { return whiteUV_; }
    [[nodiscard]] std::size_t glyphCount() const { return glyphs_.size(); }
    // Changes whenever the atlas starts over (Init, a full atlas in BeginFrame): glyphs got before then are
    // stale. A glyph that did not fit in this frame (overflowed) is not kept either.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    [[nodiscard]] bool overflowed() const { return overflowed_; }

    // The default font files of this system (DejaVu Sans, regular and bold).
    [[nodiscard]] static std::vector<std::filesystem::path> DefaultRegular();
    [[nodiscard]] static std::vector<std::filesystem::path> DefaultBold();

private:
    void Clear();
    bool Place(int w, int h, int& x, int& y);

    std::unique_ptr<FontFace> regular_;
    std::unique_ptr<FontFace> bold_;
    unsigned texture_ = 0;
    Vector2 whiteUV_{0.f};
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool overflowed_ = false;
    std::uint64_t generation_ = 0;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace pl
