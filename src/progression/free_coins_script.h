#pragma once
// FreeCoinsScript: the free-coins offer. Shows "+" and the amount when it starts; OnRewardedCoins (bound by
// scene data, usually to a rewarded button's OnFreeCoins) adds the amount to the saved "Coins", shows the new
// total and removes the offer's whole object, so that it grants at most once per scene load.
#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace pl {

class FreeCoinsScript : public Component {
public:
    float coinsToGive = 0.f;
    Ref<Text> coinsText;
    Ref<Text> coinsCounter;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    void OnRewardedCoins();
};

}  // namespace pl
