#pragma once
// Scene pieces of the rewarded advertisements, the free-coins offer and the banner, for the scenes that offer
// them (the lobby's free coins, the run's advertisement revive and double coins, the shop's banner).
#include <string>

#include "platform/core/scene.h"
#include "platform/services/ads_service.h"

namespace pl {
class AdsInitializer;
class BannerAdExample;
class FreeCoinsScript;
class RewardedAdsButton;
class Text;
}  // namespace pl

namespace pl::scenes {

// The initialiser on its own object "AdsInitializer", with the game identifier and test mode of the settings
// (AdsConfig), referring to `rewarded` and `banner` (either may be null). Only the first one of the process
// initialises the service; the banner loads only if that happens while the shop (build index 4) is active.
AdsInitializer& AddAdsInitializer(Scene& s, RewardedAdsButton* rewarded, BannerAdExample* banner);

// The banner placer on its own object "BannerAd".
BannerAdExample& AddBanner(Scene& s, BannerPosition position = BannerPosition::BottomCenter);

// Shows `ads`'s unit with `scope` when called: what a "watch an ad" control binds (ChangeScope, then ShowAd).
void ShowRewardedAd(RewardedAdsButton& ads, const std::string& scope);

// The free-coins offer under `parent`: a card "FreeCoinsOffer" at `anchor`/`offset` (reference pixels) with
// "+N" ("FreeCoinsAmount") and the button "FreeCoinsButton" that shows a rewarded advertisement with scope
// "free coins". The card carries the RewardedAdsButton, whose OnFreeCoins grants the coins (the offer is gone
// after that until the scene loads again) and shows the new balance in `coinsCounter` (may be null).
FreeCoinsScript& BuildFreeCoinsOffer(Scene& s, GameObject& parent, float coinsToGive, Text* coinsCounter,
                                     const Vector2& anchor, const Vector2& offset = {0.f, 0.f});

}  // namespace pl::scenes
