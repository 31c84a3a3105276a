#pragma once
// PNG files of RGBA8 images (screenshots and their checks). Rows run top to bottom, 4 bytes per pixel.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace pl {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, top row first

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) counted from the top-left; out-of-range reads give transparent black.
    [[nodiscard]] std::uint32_t At(int x, int y) const;
};

// Writes the image; false (logged) when it is empty or the file cannot be written.
bool SavePng(const std::filesystem::path& file, const RgbaImage& image);
// Reads a PNG (any channel count, converted to RGBA); no value (logged) for a missing or corrupt file.
[[nodiscard]] std::optional<RgbaImage> LoadPng(const std::filesystem::path& file);

}  // namespace pl
