#include "platform/services/ads_fake_service.h"

#include <utility>

namespace pl {

void FakeAdsService::Initialize(const std::string& gameId, bool testMode, AdsInitializationListener listener) {
    initializations_.push_back({gameId, testMode});
    pendingInits_.push_back(std::move(listener));
}

void FakeAdsService::Load(const std::string& adUnitId, AdsLoadListener listener) {
    loads_.push_back(adUnitId);
    pendingLoads_.push_back({adUnitId, std::move(listener)});
}

void FakeAdsService::Show(const std::string& adUnitId, AdsShowListener listener) {
    shows_.push_back(adUnitId);
    pendingShows_.push_back({adUnitId, std::move(listener)});
}

void FakeAdsService::LoadBanner(const std::string& adUnitId, BannerLoadOptions options) {
    bannerLoads_.push_back(adUnitId);
    pendingBannerLoads_.push_back(std::move(options));
}

void FakeAdsService::ShowBanner(const std::string& adUnitId, BannerOptions options) {
    bannerShows_.push_back(adUnitId);
    banner_ = std::move(options);
}

// The destroy flag is not recorded; both kinds of hide add one to the same count, and no hide
// callback runs.
void FakeAdsService::HideBanner(bool) { ++bannerHides_; }

// Each report takes its listener out of the queue before the call: the listener may ask again.

bool FakeAdsService::CompleteInitialization() {
    if (pendingInits_.empty()) return false;
    AdsInitializationListener l = std::move(pendingInits_.front());
    pendingInits_.pop_front();
    // Set before the callback, so a listener that asks isInitialized() sees true.
    initialized_ = true;
    if (l.onComplete) l.onComplete();
    return true;
}

// Leaves initialized_ as it was: a failure that follows an earlier success does not turn it back
// to false.
bool FakeAdsService::FailInitialization(AdsInitializationError error, const std::string& message) {
    if (pendingInits_.empty()) return false;
    AdsInitializationListener l = std::move(pendingInits_.front());
    pendingInits_.pop_front();
    if (l.onFailed) l.onFailed(error, message);
    return true;
}

// Answers go in request order: after loads of "a" and "b", AnswerLoad then FailLoad reports "a"
// loaded and "b" failed. The result tells that a request was pending, not that it had a callback.
bool FakeAdsService::AnswerLoad() {
    if (pendingLoads_.empty()) return false;
    auto p = std::move(pendingLoads_.front());
    pendingLoads_.pop_front();
    if (p.listener.onLoaded) p.listener.onLoaded(p.unit);
    return true;
}

bool FakeAdsService::FailLoad(AdsLoadError error, const std::string& message) {
    if (pendingLoads_.empty()) return false;
    auto p = std::move(pendingLoads_.front());
    pendingLoads_.pop_front();
    if (p.listener.onFailed) p.listener.onFailed(p.unit, error, message);
    return true;
}

bool FakeAdsService::StartShow() {
    if (pendingShows_.empty()) return false;
    const auto& p = pendingShows_.front();
    // Copied rather than moved: the entry stays at the front of the queue and needs its callbacks
    // for later clicks and the ending.
    const AdsShowListener l = p.listener;
    if (l.onStart) l.onStart(p.unit);
    return true;
}

bool FakeAdsService::ClickShow() {
    if (pendingShows_.empty()) return false;
    const auto& p = pendingShows_.front();
    const AdsShowListener l = p.listener;
    if (l.onClick) l.onClick(p.unit);
    return true;
}

// With "a" shown, passing "b" as reportedUnit makes onComplete hear "b", which lets a test check
// how the game treats a report for another unit. No earlier StartShow is required.
bool FakeAdsService::CompleteShow(AdsShowCompletionState state, std::optional<std::string> reportedUnit) {
    if (pendingShows_.empty()) return false;
    auto p = std::move(pendingShows_.front());
    pendingShows_.pop_front();
    if (p.listener.onComplete) p.listener.onComplete(reportedUnit ? *reportedUnit : p.unit, state);
    return true;
}

bool FakeAdsService::FailShow(AdsShowError error, const std::string& message) {
    if (pendingShows_.empty()) return false;
    auto p = std::move(pendingShows_.front());
    pendingShows_.pop_front();
    if (p.listener.onFailure) p.listener.onFailure(p.unit, error, message);
    return true;
}

bool FakeAdsService::AnswerBannerLoad() {
    if (pendingBannerLoads_.empty()) return false;
    // The options carry no unit name, so the name is found only in bannerLoads_.
    BannerLoadOptions o = std::move(pendingBannerLoads_.front());
    pendingBannerLoads_.pop_front();
    if (o.loadCallback) o.loadCallback();
    return true;
}

bool FakeAdsService::FailBannerLoad(const std::string& message) {
    if (pendingBannerLoads_.empty()) return false;
    BannerLoadOptions o = std::move(pendingBannerLoads_.front());
    pendingBannerLoads_.pop_front();
    if (o.errorCallback) o.errorCallback(message);
    return true;
}

}  // namespace pl
