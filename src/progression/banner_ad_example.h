#pragma once
// BannerAdExample: places, loads and shows the banner advertisement, and hides it on request. The banner
// position is handed to the service when the scene starts; once loaded, the banner is shown at once and stays
// until HideBannerAd. Nothing is retried after an error.
#include <string>

#include "platform/core/component.h"
#include "platform/services/ads_service.h"

namespace pl {

class BannerAdExample : public Component {
public:
    BannerPosition _bannerPosition = BannerPosition::BottomCenter;
    std::string _androidAdUnitId = "Banner_Android";
    std::string _iOSAdUnitId = "Banner_iOS";
    // The unit actually used: `_androidAdUnitId`, taken when the component is created (the first
    // initialisation may complete, and load the banner, before the banner's first frame).
    std::string _adUnitId = _androidAdUnitId;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // Called by the initialiser (in the shop scene only).
    void LoadBanner();
    void ShowBannerAd();
    // Hides the banner without destroying it.
    void HideBannerAd();

    // The service's reports on the load.
    void OnBannerLoaded();
    void OnBannerError(const std::string& message);
};

}  // namespace pl
