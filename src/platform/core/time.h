#pragma once
// Game time. `deltaTime` is the frame's real time (capped at maximumDeltaTime) times `timeScale`; inside
// FixedUpdate it reads `fixedDeltaTime`. `time` is the sum of scaled frame times, kept in double precision.
#include <cstdint>

namespace pl {

class Time {
public:
    [[nodiscard]] static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    [[nodiscard]] static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    [[nodiscard]] static float timeScale() { return timeScale_; }
    // Negative values are held at 0.
    static void SetTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
    [[nodiscard]] static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s; }
    [[nodiscard]] static float maximumDeltaTime() { return maximumDeltaTime_; }
    [[nodiscard]] static double time() { return time_; }
    [[nodiscard]] static double unscaledTime() { return unscaledTime_; }
    [[nodiscard]] static std::uint64_t frameCount() { return frameCount_; }
    [[nodiscard]] static bool inFixedTimeStep() { return inFixedStep_; }

    // Host side: back to the start values (time scale 1, fixed step 0.02, frame 0).
    static void Reset();

private:
    friend class Engine;
    static inline float deltaTime_ = 0.f;
    static inline float unscaledDeltaTime_ = 0.f;
    static inline float timeScale_ = 1.f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float maximumDeltaTime_ = 1.f / 3.f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline std::uint64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

inline void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0.f;
    timeScale_ = 1.f;
    fixedDeltaTime_ = 0.02f;
    maximumDeltaTime_ = 1.f / 3.f;
    time_ = unscaledTime_ = 0.0;
    frameCount_ = 0;
    inFixedStep_ = false;
}

}  // namespace pl
