#pragma once
// DesktopInput: turns the window's mouse and touch input into the game's one primary pointer
// (pl::Pointer::Queue). The left mouse button, or the first finger down, is the finger; a second finger
// or the mouse while a finger is down are ignored until the primary one lifts. Positions become drawable
// pixels with the origin at the bottom-left (y up), so window points are scaled for high-DPI drawables and
// SDL's y (down) is flipped. Moves are queued only while the pointer is held (a finger has no hover).
#include <cstdint>
#include <optional>

#include "platform/core/math.h"
#include "platform/input/pointer.h"

namespace pl::app {

class DesktopInput {
public:
    // Window size in points (mouse coordinates) and drawable size in pixels (the Screen's size).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Mouse, left button, window points with y down.
    void MouseDown(float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);
    // Fingers, coordinates normalised to the window (0..1, y down).
    void FingerDown(std::int64_t id, float nx, float ny);
    void FingerMove(std::int64_t id, float nx, float ny);
    void FingerUp(std::int64_t id, float nx, float ny);
    // The window lost focus: a held pointer is released where it was.
    void Release();

    [[nodiscard]] bool held() const { return source_ != Source::None; }
    [[nodiscard]] Vector2 FromPoints(float x, float y) const;
    [[nodiscard]] Vector2 FromNormalised(float nx, float ny) const;

private:
    enum class Source { None, Mouse, Finger };
    void Queue(PointerEvent::Type type, const Vector2& p);

    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
    Source source_ = Source::None;
    std::int64_t finger_ = 0;
    Vector2 last_{0.f};
};

}  // namespace pl::app
