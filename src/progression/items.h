#pragma once
// Items: one furnishing of the cabin's table, bought in table order.
#include <string>

#include "platform/core/game_object.h"

namespace pl {

struct Items {
    // The furnishing in the room: switched on when bought and at every cabin start for each bought row; never
    // switched off by the cabin.
    Ref<GameObject> item;
    // Title shown while this row is the next to buy.
    std::string name;
    // Coins.
    float price = 0.f;
    // The score multiplier that buying this row sets (replacing the previous one, not multiplying it).
    float boostValueAfterPurchase = 1.f;
};

}  // namespace pl
