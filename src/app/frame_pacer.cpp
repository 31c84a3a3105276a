#include "app/frame_pacer.h"

#include <thread>

namespace pl::app {

std::optional<FramePacer::Clock::time_point> FramePacer::Next(Clock::time_point now, int targetFrameRate) {
    if (targetFrameRate <= 0) {
        deadline_.reset();
        rate_ = 0;
        return std::nullopt;
    }
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    std::optional<Clock::time_point> wait;
    if (deadline_ && rate_ == targetFrameRate && now < *deadline_) wait = deadline_;
    // The frame starts at the deadline if it is still ahead, else now (a late frame moves the grid).
    const Clock::time_point start = wait ? *wait : now;
    deadline_ = start + period;
    rate_ = targetFrameRate;
    return wait;
}

void FramePacer::Wait(int targetFrameRate) {
    const auto until = Next(Clock::now(), targetFrameRate);
    if (!until) return;
    constexpr auto kSpin = std::chrono::microseconds(1500);
    if (*until - Clock::now() > kSpin) std::this_thread::sleep_until(*until - kSpin);
    while (Clock::now() < *until) std::this_thread::yield();
}

}  // namespace pl::app
