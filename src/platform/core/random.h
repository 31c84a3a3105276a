#pragma once
// The game's one source of randomness, seeded (tests and the headless runner pass a seed).
// Integer draws are half-open: Range(0, 2) gives 0 or 1. Real draws are closed: Range(-50.f, 50.f) can give
// both ends.
#include <cstdint>
#include <random>

namespace pl {

class Random {
public:
    static void InitState(std::uint32_t seed) { engine_.seed(seed); }
    // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    [[nodiscard]] static int Range(int minInclusive, int maxExclusive);
    // [min, max], both ends included.
    [[nodiscard]] static float Range(float min, float max);
    // [0, 1].
    [[nodiscard]] static float value();
    [[nodiscard]] static std::mt19937& engine() { return engine_; }

private:
    static inline std::mt19937 engine_{12345u};
};

}  // namespace pl
