/*
 * Rejection sampling: each value is redrawn until it differs from those already placed in this
 * draw, so a request close to the whole range costs many extra random calls.
 */
#include "run/better_rng.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace pl {

void BetterRNG::GenerateUniqueNumbers(int ammount, int min, int max) {
    if (numbers.size() < static_cast<std::size_t>(kClearedEntries)) numbers.resize(kClearedEntries, 0);
    // Only the leading block is cleared; in a longer table, entries from 99 on that this draw
    // doesn't reach keep their earlier values.
    std::fill(numbers.begin(), numbers.begin() + kClearedEntries, 0);
    if (ammount <= 0) return;

    // Widened before subtracting, since max - min can overflow an int; an empty or reversed range
    // counts as 0 and draws nothing.
    const long long range = max > min ? static_cast<long long>(max) - min : 0;
    if (ammount > range) {
        Log::Error("BetterRNG on '" + gameObject().name + "': " + std::to_string(ammount) +
                   " distinct values asked from a range of " + std::to_string(range) + "; drawing " +
                   std::to_string(range));
        ammount = static_cast<int>(range);
    }
    if (numbers.size() < static_cast<std::size_t>(ammount)) numbers.resize(static_cast<std::size_t>(ammount), 0);

    for (int i = 0; i < ammount; ++i) {
        int v = Random::Range(min, max);
        // A redraw is checked against every earlier entry again, from the first on.
        while (std::find(numbers.begin(), numbers.begin() + i, v) != numbers.begin() + i) v = Random::Range(min, max);
        numbers[static_cast<std::size_t>(i)] = v;
    }
}

}  // namespace pl
