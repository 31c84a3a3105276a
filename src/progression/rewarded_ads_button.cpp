/*
 * Hands load and show requests to the ads service and receives its answers through listeners that
 * call back into this component. Answers to a load are only logged, while those to a showing also
 * go to the event log, and OnShowComplete alone raises the reward events.
 */
#include "progression/rewarded_ads_button.h"

#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/services/services.h"

namespace pl {

void RewardedAdsButton::LoadAd() {
    Log::Info("Loading Ad: " + _adUnitId);
    // The listeners hold this reference and test it before each call, so a report that arrives
    // after the button is gone is dropped.
    Ref<RewardedAdsButton> self(this);
    AdsLoadListener l;
    l.onLoaded = [self](const std::string& unit) {
        if (self) self->OnAdLoaded(unit);
    };
    l.onFailed = [self](const std::string& unit, AdsLoadError error, const std::string& message) {
        if (self) self->OnAdFailedToLoad(unit, error, message);
    };
    Services::Ads().Load(_adUnitId, std::move(l));
}

void RewardedAdsButton::ShowAd() {
    Ref<RewardedAdsButton> self(this);
    AdsShowListener l;
    l.onFailure = [self](const std::string& unit, AdsShowError error, const std::string& message) {
        if (self) self->OnShowFailure(unit, error, message);
    };
    l.onComplete = [self](const std::string& unit, AdsShowCompletionState state) {
        if (self) self->OnShowComplete(unit, state);
    };
    // Start and click reports change nothing.
    Services::Ads().Show(_adUnitId, std::move(l));
}

void RewardedAdsButton::OnAdLoaded(const std::string& adUnitId) { Log::Info("Ad Loaded: " + adUnitId); }

void RewardedAdsButton::OnAdFailedToLoad(const std::string& adUnitId, AdsLoadError error, const std::string& message) {
    Log::Warning("Error loading Ad Unit " + adUnitId + ": " + std::string(ToString(error)) + " - " + message);
}

void RewardedAdsButton::OnShowFailure(const std::string& adUnitId, AdsShowError error, const std::string& message) {
    // NotReady and NotInitialized share one outcome, which keeps a showing that could not begin
    // yet apart from other failures.
    EventLog::Emit(
        "ad", {{"unit", adUnitId},
               {"outcome",
                error == AdsShowError::NotReady || error == AdsShowError::NotInitialized ? "not-ready" : "failed"}});
    Log::Warning("Error showing Ad Unit " + adUnitId + ": " + std::string(ToString(error)) + " - " + message);
}

void RewardedAdsButton::OnShowComplete(const std::string& adUnitId, AdsShowCompletionState state) {
    EventLog::Emit("ad", {{"unit", adUnitId},
                          {"outcome", state == AdsShowCompletionState::Completed ? "completed"
                                      : state == AdsShowCompletionState::Skipped ? "skipped"
                                                                                 : "failed"}});
    // Comes after the event, so skipped showings and other units' reports are still recorded,
    // though they grant nothing.
    if (adUnitId != _adUnitId || state != AdsShowCompletionState::Completed) return;
    Log::Info(Services::Ads().name() + " Rewarded Ad Completed");
    // Each test reads scope again, so a handler that changes it affects the tests below: switching
    // from "coins" to "revive" here would raise OnRevive too.
    if (scope == "coins") OnDoubleCoin.Invoke();
    if (scope == "revive") OnRevive.Invoke();
    if (scope == "free coins") OnFreeCoins.Invoke();
}

}  // namespace pl
