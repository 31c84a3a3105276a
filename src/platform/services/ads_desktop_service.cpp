/*
 * Runs the ad requests locally and reports their results later. Requests queue closures with
 * Later; Pump runs those first, then polls the break and the strip for presses and for the break's
 * end. Because initialized_, loaded_ and bannerLoaded_ are set inside the queued closures,
 * Initialize, Load and Show each need a Pump in between, or a call from the previous step's
 * callback.
 */
#include "platform/services/ads_desktop_service.h"

#include <array>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {
namespace {

struct Sponsor {
    const char* name;
    const char* slogan;
};

// Made-up sponsors of the local breaks, shown in turn.
constexpr std::array<Sponsor, 4> kSponsors{{
    {"Frostbite Wax", "Grip for every slope, glide for every run."},
    {"Summit Cocoa", "Warm hands, bold lines."},
    {"Pinewood Lodge", "The fire is lit. Your boots can dry."},
    {"Glacier Goggles", "See every bump before it sees you."},
}};

}  // namespace

DesktopAdsService::DesktopAdsService(AdsConfig config) : config_(std::move(config)) {}

DesktopAdsService::~DesktopAdsService() {
    // Both objects belong to the persistent scene and would stay on screen after the service.
    // Reports still queued go with due_, so none that captured this runs later.
    if (!Engine::Exists()) return;
    if (showing_ && showing_->overlay) Destroy(showing_->overlay->gameObject());
    if (banner_) Destroy(banner_->gameObject());
}

void DesktopAdsService::Initialize(const std::string&, bool testMode, AdsInitializationListener listener) {
    testMode_ = testMode;
    Later([this, l = std::move(listener)] {
        // Set before the callback, so onComplete may call Load straight away.
        initialized_ = true;
        if (l.onComplete) l.onComplete();
    });
}

void DesktopAdsService::Load(const std::string& adUnitId, AdsLoadListener listener) {
    if (!initialized_ || adUnitId.empty()) {
        // The error is settled at the call, not at delivery: a Load made before initialisation
        // completes still fails, even if the service is ready when the report runs. Missing
        // initialisation takes precedence over an empty name.
        const AdsLoadError error = initialized_ ? AdsLoadError::InvalidArgument : AdsLoadError::Initialize;
        const std::string message = initialized_ ? "no ad unit named" : "the service is not initialised";
        Later([adUnitId, error, message, l = std::move(listener)] {
            if (l.onFailed) l.onFailed(adUnitId, error, message);
        });
        return;
    }
    Later([this, adUnitId, l = std::move(listener)] {
        // Recorded before the callback, so onLoaded can call Show for this unit directly.
        loaded_.insert(adUnitId);
        if (l.onLoaded) l.onLoaded(adUnitId);
    });
}

void DesktopAdsService::FailShow(const std::string& unit, const AdsShowListener& listener, AdsShowError error,
                                 const std::string& message) {
    Later([unit, error, message, l = listener] {
        if (l.onFailure) l.onFailure(unit, error, message);
    });
}

void DesktopAdsService::Show(const std::string& adUnitId, AdsShowListener listener) {
    // The refusals come before the sponsor turn and showing_ are touched, so a failed Show leaves
    // a running break as it was.
    if (!initialized_)
        return FailShow(adUnitId, listener, AdsShowError::NotInitialized, "the service is not initialised");
    if (!loaded_.count(adUnitId))
        return FailShow(adUnitId, listener, AdsShowError::NotReady, "the unit has not been loaded");
    if (showing_) return FailShow(adUnitId, listener, AdsShowError::AlreadyShowing, "a break is already running");
    if (!Engine::Exists())
        return FailShow(adUnitId, listener, AdsShowError::InternalError, "there is no screen to show on");

    // Breaks and new strips share this turn: a break at turn 0 takes entry 0, a strip made next
    // takes entry 1, and turn 4 starts again at entry 0.
    const Sponsor& sp = kSponsors[sponsorTurn_++ % kSponsors.size()];
    AdsSponsorBreak& overlay =
        AdsSponsorBreak::Create(Engine::Get().persistentScene(), config_.breakSeconds, {sp.name, sp.slogan, testMode_});
    // Set at once, so a second Show before the next Pump is already refused. The listener is
    // copied here because the start report below moves from it.
    showing_ = Showing{adUnitId, listener, &overlay};
    Later([adUnitId, l = std::move(listener)] {
        if (l.onStart) l.onStart(adUnitId);
    });
}

void DesktopAdsService::SetBannerPosition(BannerPosition position) {
    // Remembered even without a strip, so one created later starts in this position.
    bannerPosition_ = position;
    if (banner_) banner_->Place(position);
}

void DesktopAdsService::LoadBanner(const std::string& adUnitId, BannerLoadOptions options) {
    if (!initialized_ || adUnitId.empty()) {
        const std::string message = initialized_ ? "no banner unit named" : "the service is not initialised";
        Later([message, o = std::move(options)] {
            if (o.errorCallback) o.errorCallback(message);
        });
        return;
    }
    Later([this, o = std::move(options)] {
        bannerLoaded_ = true;
        if (o.loadCallback) o.loadCallback();
    });
}

void DesktopAdsService::ShowBanner(const std::string&, BannerOptions options) {
    if (!bannerLoaded_) {
        Log::Warning("Ads: a banner was shown before it had loaded");
        return;
    }
    if (!Engine::Exists()) {
        Log::Warning("Ads: there is no screen to show the banner on");
        return;
    }
    // Click and hide callbacks come from the latest ShowBanner, also when the strip is reused.
    bannerOptions_ = std::move(options);
    // A strip that still exists keeps its sponsor line and uses up no turn.
    if (banner_) {
        banner_->Place(bannerPosition_);
        banner_->gameObject().SetActive(true);
    } else {
        const Sponsor& sp = kSponsors[sponsorTurn_++ % kSponsors.size()];
        banner_ = &AdsBannerStrip::Create(Engine::Get().persistentScene(), std::string(sp.name) + " - " + sp.slogan,
                                          bannerPosition_);
    }
    // The report carries its own copy, so another ShowBanner before the Pump cannot change whose
    // callback it calls.
    Later([o = bannerOptions_] {
        if (o.showCallback) o.showCallback();
    });
}

void DesktopAdsService::HideBanner(bool destroy) {
    // Done ahead of the early return, so the load is dropped even when no strip was ever shown.
    if (destroy) bannerLoaded_ = false;
    if (!banner_ || !banner_->gameObject().activeSelf()) return;
    if (destroy) {
        Destroy(banner_->gameObject());
        // Emptied by hand so that a following ShowBanner builds a new strip instead of reusing the
        // one being destroyed.
        banner_.reset();
    } else {
        banner_->gameObject().SetActive(false);
    }
    Later([o = bannerOptions_] {
        if (o.hideCallback) o.hideCallback();
    });
}

void DesktopAdsService::Pump() {
    // Only the reports due now: those that the listeners cause wait for the next pump.
    std::deque<std::function<void()>> now;
    // The swap also keeps the loop valid: a report that calls Later appends to due_, and growing a
    // deque while iterating over it would invalidate the iterators.
    now.swap(due_);
    for (const auto& report : now) report();
    PumpBreak();
    PumpBanner();
}

void DesktopAdsService::PumpBreak() {
    if (!showing_) return;
    AdsSponsorBreak* overlay = showing_->overlay.get();
    std::optional<AdsShowCompletionState> end;
    // An overlay already marked for destruction counts as gone, and presses left on it are not
    // reported.
    if (!overlay || overlay->isMarkedForDestroy()) {
        end = AdsShowCompletionState::Unknown;
    } else {
        for (int n = overlay->TakeClicks(); n > 0; --n)
            if (showing_->listener.onClick) showing_->listener.onClick(showing_->unit);
        // A listener may have ended the process's engine or the break; look again.
        overlay = showing_ ? showing_->overlay.get() : nullptr;
        // If a click listener removed the overlay, end stays empty here and the next Pump reports
        // Unknown.
        if (overlay && overlay->outcome()) {
            end = *overlay->outcome();
            Destroy(overlay->gameObject());
        }
    }
    if (!end || !showing_) return;
    // Moved out and cleared before any callback, so a listener can call Show from its end report
    // without getting AlreadyShowing.
    Showing done = std::move(*showing_);
    showing_.reset();
    // The scripted end replaces Completed only; Skipped and Unknown pass through unchanged. A
    // scripted failure calls onFailure in place of onComplete.
    if (*end == AdsShowCompletionState::Completed && scriptedEnd == ScriptedEnd::Failed) {
        if (done.listener.onFailure)
            done.listener.onFailure(done.unit, AdsShowError::VideoPlayerError, "the break could not be played");
        return;
    }
    if (*end == AdsShowCompletionState::Completed && scriptedEnd == ScriptedEnd::Skipped)
        end = AdsShowCompletionState::Skipped;
    if (done.listener.onComplete) done.listener.onComplete(done.unit, *end);
}

void DesktopAdsService::PumpBanner() {
    if (!banner_) return;
    // The count is emptied even with no clickCallback set, so those presses are not credited to
    // options given later.
    for (int n = banner_->TakeClicks(); n > 0; --n)
        if (bannerOptions_.clickCallback) bannerOptions_.clickCallback();
}

}  // namespace pl
