#pragma once
// An advertisement service for tests: it records what the game asks and reports only when the test says so
// (each report goes to the oldest pending listener of its kind). Supported and not initialised at first;
// CompleteInitialization makes it initialised. It keeps no notion of loaded units: what a show reports is the
// test's choice.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ads_service.h"

namespace pl {

class FakeAdsService final : public AdsService {
public:
    struct Initialization {
        std::string gameId;
        bool testMode = false;
    };

    [[nodiscard]] const std::string& name() const override { return name_; }
    [[nodiscard]] bool isInitialized() const override { return initialized_; }
    [[nodiscard]] bool isSupported() const override { return supported_; }

    void Initialize(const std::string& gameId, bool testMode, AdsInitializationListener listener) override;
    void Load(const std::string& adUnitId, AdsLoadListener listener) override;
    void Show(const std::string& adUnitId, AdsShowListener listener) override;
    void SetBannerPosition(BannerPosition position) override { bannerPosition_ = position; }
    void LoadBanner(const std::string& adUnitId, BannerLoadOptions options) override;
    void ShowBanner(const std::string& adUnitId, BannerOptions options) override;
    void HideBanner(bool destroy) override;

    void SetSupported(bool supported) { supported_ = supported; }
    void SetName(std::string name) { name_ = std::move(name); }

    // What was asked, in call order.
    [[nodiscard]] const std::vector<Initialization>& initializations() const { return initializations_; }
    [[nodiscard]] const std::vector<std::string>& loads() const { return loads_; }
    [[nodiscard]] const std::vector<std::string>& shows() const { return shows_; }
    [[nodiscard]] const std::vector<std::string>& bannerLoads() const { return bannerLoads_; }
    [[nodiscard]] const std::vector<std::string>& bannerShows() const { return bannerShows_; }
    [[nodiscard]] std::size_t bannerHides() const { return bannerHides_; }
    [[nodiscard]] std::optional<BannerPosition> bannerPosition() const { return bannerPosition_; }

    // Reports to the oldest pending listener of each kind; false when none is pending.
    bool CompleteInitialization();
    bool FailInitialization(AdsInitializationError error, const std::string& message);
    bool AnswerLoad();
    bool FailLoad(AdsLoadError error, const std::string& message);
    // The show's start and click reports keep it pending; its completion or failure ends it. `reportedUnit`
    // replaces the unit name that the report carries (default: the unit that was shown).
    bool StartShow();
    bool ClickShow();
    bool CompleteShow(AdsShowCompletionState state, std::optional<std::string> reportedUnit = std::nullopt);
    bool FailShow(AdsShowError error, const std::string& message);
    bool AnswerBannerLoad();
    bool FailBannerLoad(const std::string& message);

private:
    template <class T>
    struct Pending {
        std::string unit;
        T listener;
    };

    std::string name_ = "FakeAds";
    bool supported_ = true;
    bool initialized_ = false;
    std::optional<BannerPosition> bannerPosition_;
    std::vector<Initialization> initializations_;
    std::vector<std::string> loads_, shows_, bannerLoads_, bannerShows_;
    std::size_t bannerHides_ = 0;
    std::deque<AdsInitializationListener> pendingInits_;
    std::deque<Pending<AdsLoadListener>> pendingLoads_;
    std::deque<Pending<AdsShowListener>> pendingShows_;
    std::deque<BannerLoadOptions> pendingBannerLoads_;
    BannerOptions banner_;
};

}  // namespace pl
