/*
 * Draws integers and reals from one shared engine, so for a given seed the order of calls decides
 * the results.
 */
#include "platform/core/random.h"

namespace pl {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<long long> d(minInclusive, static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(d(engine_));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    const std::uint32_t bits = engine_() >> 8;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

// Swapped ends work too: Range(5, 1) runs from 5 down to 1.
float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace pl
