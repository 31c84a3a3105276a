#pragma once
// The primary pointer (a finger, or the mouse's left button), as the game reads it in a frame: whether it
// went down or up this frame, whether it is held, and its position in screen pixels (origin bottom-left, y
// up). Hosts queue events; the frame loop applies them in step 1, so every component sees one state per frame.
// The bottom of the engine: it includes nothing else of it, so the frame loop can depend on it.
#include <glm/vec2.hpp>
#include <vector>

namespace pl {

using Vector2 = glm::vec2;  // the same alias as platform/core/math.h's

struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type;
    Vector2 position;
};

class Pointer {
public:
    [[nodiscard]] static bool down() { return down_; }
    [[nodiscard]] static bool held() { return held_; }
    [[nodiscard]] static bool up() { return up_; }
    [[nodiscard]] static Vector2 position() { return position_; }

    static void Queue(const PointerEvent& e) { queued_.push_back(e); }
    // Applies the queued events in order (frame step 1).
    static void BeginFrame();
    static void Reset();

private:
    static inline bool down_ = false, held_ = false, up_ = false;
    static inline Vector2 position_{0.f, 0.f};
    static inline std::vector<PointerEvent> queued_;
};

class Screen {
public:
    [[nodiscard]] static int width() { return width_; }
    [[nodiscard]] static int height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

private:
    static inline int width_ = 1280, height_ = 720;
};

}  // namespace pl
