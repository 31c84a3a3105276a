#pragma once
// DesktopAdsService: the advertisement service of the desktop build. There is no ad network on a desktop, so
// the rewarded unit is a short local sponsor break (AdsSponsorBreak: a full-screen overlay counting down
// AdsConfig::breakSeconds of real time, with a skip button) and the banner is a small strip (AdsBannerStrip).
// Both live in the scene that survives scene loads, so they outlast the scene that asked for them.
//  - Initialize accepts any game identifier, an empty one included (nothing is sent anywhere); it completes
//    at the next Pump. A second Initialize, pending or after completion, completes as well.
//  - Load fails before initialisation (Initialize) and for an empty unit name (InvalidArgument); otherwise the
//    unit reports loaded at the next Pump and stays loaded for the process: a local break can be shown again
//    without a new load.
//  - Show fails (at the next Pump) before initialisation (NotInitialized), for a unit that never loaded
//    (NotReady), while another break runs (AlreadyShowing) and without an engine (InternalError). Otherwise the
//    overlay appears at once, the start is reported at the next Pump, presses on the card as clicks, and the
//    end as Completed (the countdown ran out) or Skipped (the skip button); an overlay removed by anything
//    else ends as Unknown.
//  - LoadBanner fails before initialisation and for an empty unit name (error callback with a message);
//    ShowBanner before a load only logs a warning. HideBanner(false) hides the strip; HideBanner(true) also
//    drops the load.
// Every report is delivered from Pump(), on the main thread, between frames.
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/core/object.h"
#include "platform/services/ads_banner_strip.h"
#include "platform/services/ads_config.h"
#include "platform/services/ads_service.h"
#include "platform/services/ads_sponsor_break.h"

namespace pl {

class DesktopAdsService final : public AdsService {
public:
    explicit DesktopAdsService(AdsConfig config = {});
    ~DesktopAdsService() override;

    [[nodiscard]] const std::string& name() const override { return name_; }
    [[nodiscard]] bool isInitialized() const override { return initialized_; }
    [[nodiscard]] bool isSupported() const override { return true; }

    void Initialize(const std::string& gameId, bool testMode, AdsInitializationListener listener) override;
    void Load(const std::string& adUnitId, AdsLoadListener listener) override;
    void Show(const std::string& adUnitId, AdsShowListener listener) override;
    void SetBannerPosition(BannerPosition position) override;
    void LoadBanner(const std::string& adUnitId, BannerLoadOptions options) override;
    void ShowBanner(const std::string& adUnitId, BannerOptions options) override;
    void HideBanner(bool destroy) override;
    void Pump() override;

    // The running break and the banner strip (null when there is none).
    [[nodiscard]] AdsSponsorBreak* activeBreak() const { return showing_ ? showing_->overlay.get() : nullptr; }
    [[nodiscard]] AdsBannerStrip* banner() const { return banner_.get(); }
    [[nodiscard]] float breakSeconds() const { return config_.breakSeconds; }

    // Scripted runs (--ad-result): how every break whose countdown runs out ends: completed, skipped, or a
    // show failure (VideoPlayerError). Null: completed. The skip button still skips.
    enum class ScriptedEnd { Completed, Skipped, Failed };
    static inline std::optional<ScriptedEnd> scriptedEnd;

private:
    struct Showing {
        std::string unit;
        AdsShowListener listener;
        Ref<AdsSponsorBreak> overlay;
    };

    void Later(std::function<void()> report) { due_.push_back(std::move(report)); }
    void FailShow(const std::string& unit, const AdsShowListener& listener, AdsShowError error,
                  const std::string& message);
    void PumpBreak();
    void PumpBanner();

    std::string name_ = "Powderline Sponsors";
    AdsConfig config_;
    bool initialized_ = false;
    bool testMode_ = true;
    std::set<std::string> loaded_;
    std::optional<Showing> showing_;
    bool bannerLoaded_ = false;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    BannerOptions bannerOptions_;
    Ref<AdsBannerStrip> banner_;
    unsigned sponsorTurn_ = 0;
    std::deque<std::function<void()>> due_;
};

}  // namespace pl
