/*
 * Passes banner requests to the advertisement service and chains a finished load straight into
 * showing the banner.
 */
#include "progression/banner_ad_example.h"

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/services/services.h"

namespace pl {

void BannerAdExample::Start() { Services::Ads().SetBannerPosition(_bannerPosition); }

void BannerAdExample::LoadBanner() {
    // Both callbacks work through this Ref, so a load that ends after the component is gone calls
    // nothing on it.
    Ref<BannerAdExample> self(this);
    BannerLoadOptions o;
    o.loadCallback = Bind(self, &BannerAdExample::OnBannerLoaded);
    o.errorCallback = [self](const std::string& message) {
        if (self) self->OnBannerError(message);
    };
    Services::Ads().LoadBanner(_adUnitId, std::move(o));
}

void BannerAdExample::OnBannerLoaded() {
    Log::Info("Banner loaded");
    ShowBannerAd();
}

void BannerAdExample::OnBannerError(const std::string& message) { Log::Warning("Banner Error: " + message); }

// Shown, hidden and clicked change nothing.
void BannerAdExample::ShowBannerAd() { Services::Ads().ShowBanner(_adUnitId, BannerOptions{}); }

void BannerAdExample::HideBannerAd() { Services::Ads().HideBanner(false); }

}  // namespace pl
