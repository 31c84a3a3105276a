#pragma once
// AdsBannerStrip: the desktop advertisement service's banner: a small strip with a sponsor's line, laid over
// every scene at one of the banner positions. A press on it counts as a click, which the service reads.
//
// Objects: "AdsBanner" (root, canvas sorting order kSortingOrder, below the sponsor break) and "AdsBannerStrip".
#include <string>

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/services/ads_service.h"

namespace pl {

class RectTransform;

class AdsBannerStrip : public Component {
public:
    static constexpr int kSortingOrder = 900;
    // Reference pixels (1280x720 reference screen).
    static constexpr float kWidth = 728.f;
    static constexpr float kHeight = 64.f;

    static AdsBannerStrip& Create(Scene& scene, const std::string& line, BannerPosition position);

    void Place(BannerPosition position);
    [[nodiscard]] BannerPosition position() const { return position_; }
    // Presses since the last call.
    [[nodiscard]] int TakeClicks();

    [[nodiscard]] unsigned passes() const override { return 0; }

private:
    BannerPosition position_ = BannerPosition::BottomCenter;
    int clicks_ = 0;
    Ref<RectTransform> strip_;
};

}  // namespace pl
