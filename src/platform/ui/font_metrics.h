#pragma once
// FontMetrics: the UI fonts' horizontal metrics (the TrueType files the GL font atlas draws from, read on the
// CPU by stb_truetype, no GL), so that a text's width is known where nothing is drawn (the headless runner)
// and equals the GL text drawer's layout: an em size in whole pixels held in [4, 256], each advance the
// font's advance at that size plus the pair kerning, a tab as wide as a space, a character the font lacks as
// wide as '?'.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

struct FontFace;

class FontMetrics {
public:
    FontMetrics();
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    // The metrics of the system's default UI fonts, loaded on first use. Without a readable regular font it
    // logs one warning and measures every text as 0 wide.
    static FontMetrics& Default();
    // The default font files of this system (DejaVu Sans, regular and bold), first found first.
    [[nodiscard]] static std::vector<std::filesystem::path> DefaultRegular();
    [[nodiscard]] static std::vector<std::filesystem::path> DefaultBold();

    // Loads the first readable file of each list; a missing bold font falls back to the regular one.
    bool Load(const std::vector<std::filesystem::path>& regular, const std::vector<std::filesystem::path>& bold);
    [[nodiscard]] bool loaded() const;

    // How far the pen moves over `cp` followed by `next` (0: none) at `pixels` em pixels, in pixels.
    [[nodiscard]] float Advance(char32_t cp, char32_t next, int pixels, bool bold) const;

private:
    std::unique_ptr<FontFace> regular_;
    std::unique_ptr<FontFace> bold_;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
[[nodiscard]] std::vector<char32_t> DecodeUtf8(std::string_view text);
// Appends `cp` to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace pl
