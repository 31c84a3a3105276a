#pragma once
// Timed routines as C++20 coroutines:
//     Routine Blink() { co_await Wait(0.5f); ... }
//     StartRoutine(Blink());
// A routine runs at once up to its first co_await. `Wait(s)` resumes it on the first frame whose scaled game
// time has advanced by at least s (never in the frame it was suspended; a time scale of 0 holds it). The
// routine belongs to the component that started it: it is dropped (its frame destroyed, its locals with it)
// when that component is destroyed or its object is deactivated, or by StopRoutine.
#include <coroutine>
#include <cstdint>
#include <utility>

#include "platform/core/time.h"

namespace pl {

class Routine {
public:
    struct promise_type {
        double resumeAt = 0.0;
        std::uint64_t suspendFrame = 0;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    // Hands the coroutine frame over to the scheduler.
    [[nodiscard]] Handle Release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Suspends the routine for `seconds` of scaled game time.
struct Wait {
    explicit Wait(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().resumeAt = Time::time() + seconds;
        h.promise().suspendFrame = Time::frameCount();
    }
    void await_resume() const noexcept {}
};

// Suspends the routine until the next frame.
struct NextFrame : Wait {
    NextFrame() : Wait(0.0) {}
};

// Identifies one started routine; StopRoutine with a stale handle does nothing.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace pl
