#pragma once
// Rect: an axis-aligned rectangle in screen pixels (origin bottom-left, y up) or in canvas units; x, y is the
// bottom-left corner. Width and height are never negative for rects made by the layout.
#include "platform/core/math.h"

namespace pl {

struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    Rect() = default;
    Rect(float x0, float y0, float w, float h) : x(x0), y(y0), width(w), height(h) {}
    Rect(const Vector2& min, const Vector2& size) : x(min.x), y(min.y), width(size.x), height(size.y) {}

    [[nodiscard]] Vector2 min() const { return {x, y}; }
    [[nodiscard]] Vector2 max() const { return {x + width, y + height}; }
    [[nodiscard]] Vector2 size() const { return {width, height}; }
    [[nodiscard]] Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    [[nodiscard]] bool Contains(const Vector2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    [[nodiscard]] bool operator==(const Rect&) const = default;
};

}  // namespace pl
