/*
 * Lets one device at a time own the pointer and queues its events. A down claims the pointer if it
 * is free, moves and ups pass only from the owner, and the up frees it, so a press always comes
 * from a single source. Each queued position is remembered, which lets Release end a press without
 * coordinates of its own.
 */
#include "app/desktop_input.h"

#include <algorithm>

namespace pl::app {

// Clamped to at least 1 because FromPoints divides by the window size, and GlWindow reports 0 by 0
// without a window.
void DesktopInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
}

// With an 800x600 window and a 1600x1200 drawable, the point (100, 50) becomes (200, 1200 - 100) =
// (200, 1100).
Vector2 DesktopInput::FromPoints(float x, float y) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return {x * sx, static_cast<float>(drawableHeight_) - y * sy};
}

Vector2 DesktopInput::FromNormalised(float nx, float ny) const {
    return {nx * static_cast<float>(drawableWidth_), (1.f - ny) * static_cast<float>(drawableHeight_)};
}

void DesktopInput::Queue(PointerEvent::Type type, const Vector2& p) {
    last_ = p;
    Pointer::Queue(PointerEvent{type, p});
}

void DesktopInput::MouseDown(float x, float y) {
    if (source_ != Source::None) return;
    source_ = Source::Mouse;
    Queue(PointerEvent::Type::Down, FromPoints(x, y));
}

void DesktopInput::MouseMove(float x, float y) {
    if (source_ != Source::Mouse) return;
    Queue(PointerEvent::Type::Move, FromPoints(x, y));
}

void DesktopInput::MouseUp(float x, float y) {
    if (source_ != Source::Mouse) return;
    source_ = Source::None;
    Queue(PointerEvent::Type::Up, FromPoints(x, y));
}

void DesktopInput::FingerDown(std::int64_t id, float nx, float ny) {
    if (source_ != Source::None) return;
    source_ = Source::Finger;
    finger_ = id;
    Queue(PointerEvent::Type::Down, FromNormalised(nx, ny));
}

void DesktopInput::FingerMove(std::int64_t id, float nx, float ny) {
    if (source_ != Source::Finger || id != finger_) return;
    Queue(PointerEvent::Type::Move, FromNormalised(nx, ny));
}

void DesktopInput::FingerUp(std::int64_t id, float nx, float ny) {
    if (source_ != Source::Finger || id != finger_) return;
    source_ = Source::None;
    Queue(PointerEvent::Type::Up, FromNormalised(nx, ny));
}

// Clearing the source means the real up that may still arrive is ignored, so the press ends once.
void DesktopInput::Release() {
    if (source_ == Source::None) return;
    source_ = Source::None;
    Queue(PointerEvent::Type::Up, last_);
}

}  // namespace pl::app
