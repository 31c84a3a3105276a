/*
 * Moves RgbaImage buffers to and from PNG files through stb, asking for four channels both ways,
 * so that what LoadPng returns has the layout that At indexes and the size check in SavePng
 * expects.
 */
#include "platform/render/gl/png_file.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/core/log.h"

namespace pl {

std::uint32_t RgbaImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Widened before multiplying so that a large image cannot overflow int. With width 10, pixel
    // (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    // Red lands in the lowest byte and alpha in the highest, so opaque red reads as 0xFF0000FF.
    return static_cast<std::uint32_t>(pixels[i]) | static_cast<std::uint32_t>(pixels[i + 1]) << 8 |
           static_cast<std::uint32_t>(pixels[i + 2]) << 16 | static_cast<std::uint32_t>(pixels[i + 3]) << 24;
}

bool SavePng(const std::filesystem::path& file, const RgbaImage& image) {
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Log::Error("PNG: no image to write to " + file.string());
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        Log::Error("PNG: cannot write " + file.string());
        return false;
    }
    return true;
}

std::optional<RgbaImage> LoadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Warning("PNG: cannot read " + file.string() + ": " +
                     (stbi_failure_reason() ? stbi_failure_reason() : "?"));
        return std::nullopt;
    }
    RgbaImage img;
    img.width = w;
    img.height = h;
    // Four bytes per pixel whatever `channels` reports, which is the file's own count.
    img.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

}  // namespace pl
