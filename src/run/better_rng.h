#pragma once
// BetterRNG: draws ordered selections of distinct random integers into its table `numbers`. Every user owns its
// own generator (the track's spawn-point draws and the daily quests' draw must not share one).
#include <vector>

#include "platform/core/component.h"

namespace pl {

class BetterRNG : public Component {
public:
    // Number of leading entries that every draw clears.
    static constexpr int kClearedEntries = 99;

    // The result table. It starts with the 99 entries a draw needs (all 0); scene data may set a longer one.
    // A shorter one is grown to 99 entries by the first draw.
    std::vector<int> numbers = std::vector<int>(kClearedEntries, 0);

    // Sets entries 0..98 to 0, then fills entries 0..ammount-1 with distinct integers drawn uniformly from
    // [min, max) through the game's Random source, in draw order; a value equal to any earlier entry is drawn
    // again. ammount <= 0 only clears. Asking for more distinct values than [min, max) holds could never
    // finish: that is logged as an error and only max - min values are drawn (the rest stay 0).
    void GenerateUniqueNumbers(int ammount, int min, int max);

    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
