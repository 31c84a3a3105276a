#pragma once
// AdsInitializer: starts the advertisement service when its object is created, unless the service is already
// initialised (or unsupported): so only the first initialiser of the process initialises. When the service
// reports that it is ready, the rewarded button's unit is loaded and, only if the scene active at that moment
// has build index 4 (the shop), the banner. A failure is logged and not retried.
#include <string>

#include "platform/core/component.h"
#include "platform/services/ads_service.h"

namespace pl {

class BannerAdExample;
class RewardedAdsButton;

class AdsInitializer : public Component {
public:
    static constexpr int kBannerScene = 4;

    std::string _androidGameId;
    bool _testMode = true;
    Ref<RewardedAdsButton> rewardedAds;
    Ref<BannerAdExample> bannerAd;
    // The identifier actually used: `_androidGameId`, taken when the object is created.
    std::string _gameId;

    void Awake() override { InitializeAds(); }
    [[nodiscard]] unsigned passes() const override { return 0; }

    void InitializeAds();

    // The service's reports.
    void OnInitializationComplete();
    void OnInitializationFailed(AdsInitializationError error, const std::string& message);
};

}  // namespace pl
