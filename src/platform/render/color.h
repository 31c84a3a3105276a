#pragma once
// Color: a colour with alpha, each channel a float in [0, 1] as authored (sRGB-encoded, like the values a
// designer picks; the renderer decides how to linearise). Channels are not clamped on construction, so sums of
// colours may leave the range; Clamped() brings them back.
#include <optional>
#include <string_view>

namespace pl {

struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.f) : r(red), g(green), b(blue), a(alpha) {}

    [[nodiscard]] static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    [[nodiscard]] static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    [[nodiscard]] static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
    [[nodiscard]] static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.f}; }
    [[nodiscard]] static constexpr Color red() { return {1.f, 0.f, 0.f, 1.f}; }
    [[nodiscard]] static constexpr Color green() { return {0.f, 1.f, 0.f, 1.f}; }
    [[nodiscard]] static constexpr Color blue() { return {0.f, 0.f, 1.f, 1.f}; }
    [[nodiscard]] static constexpr Color yellow() { return {1.f, 0.92156863f, 0.015686275f, 1.f}; }

    // "#RRGGBB" or "#RRGGBBAA" (hex digits of either case); anything else gives no colour.
    [[nodiscard]] static std::optional<Color> FromHex(std::string_view hex);
    // 8-bit channels, 0..255.
    [[nodiscard]] static constexpr Color FromBytes(int r8, int g8, int b8, int a8 = 255) {
        return {r8 / 255.f, g8 / 255.f, b8 / 255.f, a8 / 255.f};
    }

    // Straight blend of all four channels; t is held in [0, 1].
    [[nodiscard]] static Color Lerp(const Color& from, const Color& to, float t);
    [[nodiscard]] Color Clamped() const;
    [[nodiscard]] constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    [[nodiscard]] constexpr bool operator==(const Color&) const = default;
};

[[nodiscard]] constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
[[nodiscard]] constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
[[nodiscard]] constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}

}  // namespace pl
