#pragma once
// RewardedAdsButton: loads and shows the rewarded advertisement unit, and grants the reward of its current
// scope when the service reports that a showing of its unit was watched to the end:
//   "coins" raises OnDoubleCoin, "revive" raises OnRevive, "free coins" raises OnFreeCoins
// (exact comparison, letter case and spaces included; any other scope, a skipped or undetermined showing, a
// failure, or a completion reported for another unit grants nothing). The scope that counts is the one stored
// when the completion arrives. Nothing loads the unit again after a showing or a failure.
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/services/ads_service.h"

namespace pl {

class RewardedAdsButton : public Component {
public:
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    // The unit actually used: `_androidAdUnitId`, taken when the component is created (not when its object is
    // first active: a button on a hidden screen must have its unit when the initialiser loads it).
    std::string _adUnitId = _androidAdUnitId;
    std::string scope;
    EventList OnDoubleCoin;
    EventList OnRevive;
    EventList OnFreeCoins;

    [[nodiscard]] unsigned passes() const override { return 0; }

    // Called by the initialiser once the service is ready.
    void LoadAd();
    // Shows the unit, without asking first whether it has loaded.
    void ShowAd();
    void ChangeScope(const std::string& newScope) { scope = newScope; }

    // The service's reports.
    void OnAdLoaded(const std::string& adUnitId);
    void OnAdFailedToLoad(const std::string& adUnitId, AdsLoadError error, const std::string& message);
    void OnShowFailure(const std::string& adUnitId, AdsShowError error, const std::string& message);
    void OnShowComplete(const std::string& adUnitId, AdsShowCompletionState state);
};

}  // namespace pl
