/*
 * Hands the advertisement service two callbacks and lets its report, not the call itself, trigger
 * the loading of the ad units.
 */
#include "progression/ads_initializer.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "progression/banner_ad_example.h"
#include "progression/rewarded_ads_button.h"

namespace pl {

void AdsInitializer::InitializeAds() {
    // Set before the early return, so the identifier is filled in even when this object does not
    // initialise the service.
    _gameId = _androidGameId;
    AdsService& ads = Services::Ads();
    if (ads.isInitialized() || !ads.isSupported()) return;
    // The callbacks capture this Ref instead of `this`, because the report may arrive after the
    // object is destroyed.
    Ref<AdsInitializer> self(this);
    AdsInitializationListener l;
    // An initialiser gone before the report still leaves the line in the log; there is nothing to load then.
    l.onComplete = [self] {
        if (self)
            self->OnInitializationComplete();
        else
            Log::Info(Services::Ads().name() + " initialization complete.");
    };
    l.onFailed = [self](AdsInitializationError error, const std::string& message) {
        if (self)
            self->OnInitializationFailed(error, message);
        else
            Log::Warning(Services::Ads().name() + " Initialization Failed: " + std::string(ToString(error)) + " - " +
                         message);
    };
    ads.Initialize(_gameId, _testMode, std::move(l));
}

void AdsInitializer::OnInitializationComplete() {
    Log::Info(Services::Ads().name() + " initialization complete.");
    if (rewardedAds) rewardedAds->LoadAd();
    // The scene is asked for at the time of the report, so a scene change during initialisation
    // decides whether the banner loads.
    if (bannerAd && SceneManager::GetActiveScene().buildIndex() == kBannerScene) bannerAd->LoadBanner();
}

void AdsInitializer::OnInitializationFailed(AdsInitializationError error, const std::string& message) {
    Log::Warning(Services::Ads().name() + " Initialization Failed: " + std::string(ToString(error)) + " - " + message);
}

}  // namespace pl
