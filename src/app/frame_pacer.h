#pragma once
// FramePacer: paces the desktop loop to Application::targetFrameRate on the real clock (vsync is off).
// Frames start on a grid of 1/rate seconds; a frame that starts late moves the grid rather than letting the
// loop race to catch up, so a stall is followed by normally spaced frames. A rate <= 0 does not pace.
#include <chrono>
#include <optional>

namespace pl::app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // When the next frame may start, given that one starts now. No value: at once.
    [[nodiscard]] std::optional<Clock::time_point> Next(Clock::time_point now, int targetFrameRate);
    // Waits on the real clock until the frame that starts now may start (sleeps, then spins the last
    // fraction of a millisecond for precision).
    void Wait(int targetFrameRate);

private:
    std::optional<Clock::time_point> deadline_;
    int rate_ = 0;
};

}  // namespace pl::app
