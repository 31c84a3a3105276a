#pragma once
// The server's sense of time, injected so that tests drive expiry and rate limits without waiting.
#include <chrono>
#include <functional>

namespace pl::server {

using TimePoint = std::chrono::system_clock::time_point;
using Clock = std::function<TimePoint()>;

[[nodiscard]] inline Clock SystemClock() {
    return [] { return std::chrono::system_clock::now(); };
}

// Whole seconds since 1970, as the store keeps times.
[[nodiscard]] inline long long UnixSeconds(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace pl::server
