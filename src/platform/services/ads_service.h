#pragma once
// The rewarded and banner advertisement service as the game sees it.
//
// Contract shared by every implementation:
//  - Calls and reports happen on the main thread. A report is never delivered from inside the call that asked
//    for it: it comes later, from Pump() (Services::Pump() calls it once per frame, between frames), or, for the
//    test double, when the test says so. A listener may outlive the component that passed it; capture a Ref<T>,
//    not `this`. Empty callbacks of a listener are skipped.
//  - Initialize: the listener hears once that initialisation completed or failed (error kind and message).
//    isInitialized() turns true when the completion is delivered.
//  - Load: the listener hears once that the unit loaded or failed to load.
//  - Show: the listener hears that the showing failed (nothing more follows), or that it started, maybe that it
//    was clicked, and then once that it ended with a completion state: Completed (watched to the end),
//    Skipped (left early) or Unknown (the outcome could not be told).
//  - Banner: the position applies to the next banner shown (and to one on screen, if the service can move it);
//    LoadBanner reports loaded or an error (message); ShowBanner reports shown, later hidden or clicked;
//    HideBanner(false) hides the banner, which can be shown again without a new load.
//  - Unit names and the game identifier are settings of the game, never secrets; a service does not log them.
#include <functional>
#include <string>
#include <string_view>

namespace pl {

enum class AdsInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdsLoadError { Unknown, Initialize, Internal, InvalidArgument, NoFill, Timeout };
enum class AdsShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError,
};
enum class AdsShowCompletionState { Skipped, Completed, Unknown };
enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

// The kinds' names as they appear in log lines ("InternalError", "NotReady", ...).
[[nodiscard]] std::string_view ToString(AdsInitializationError e);
[[nodiscard]] std::string_view ToString(AdsLoadError e);
[[nodiscard]] std::string_view ToString(AdsShowError e);
[[nodiscard]] std::string_view ToString(AdsShowCompletionState s);

struct AdsInitializationListener {
    std::function<void()> onComplete;
    std::function<void(AdsInitializationError, const std::string& message)> onFailed;
};

struct AdsLoadListener {
    std::function<void(const std::string& adUnitId)> onLoaded;
    std::function<void(const std::string& adUnitId, AdsLoadError, const std::string& message)> onFailed;
};

struct AdsShowListener {
    std::function<void(const std::string& adUnitId, AdsShowError, const std::string& message)> onFailure;
    std::function<void(const std::string& adUnitId)> onStart;
    std::function<void(const std::string& adUnitId)> onClick;
    std::function<void(const std::string& adUnitId, AdsShowCompletionState)> onComplete;
};

struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

struct BannerOptions {
    std::function<void()> showCallback;
    std::function<void()> hideCallback;
    std::function<void()> clickCallback;
};

class AdsService {
public:
    AdsService() = default;
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;
    virtual ~AdsService() = default;

    // The service's name, written in front of the game's log lines about it.
    [[nodiscard]] virtual const std::string& name() const = 0;
    [[nodiscard]] virtual bool isInitialized() const = 0;
    [[nodiscard]] virtual bool isSupported() const = 0;

    virtual void Initialize(const std::string& gameId, bool testMode, AdsInitializationListener listener) = 0;
    virtual void Load(const std::string& adUnitId, AdsLoadListener listener) = 0;
    virtual void Show(const std::string& adUnitId, AdsShowListener listener) = 0;

    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void LoadBanner(const std::string& adUnitId, BannerLoadOptions options) = 0;
    virtual void ShowBanner(const std::string& adUnitId, BannerOptions options) = 0;
    // destroy false: hidden, kept loaded; true: hidden and dropped (a new load is needed).
    virtual void HideBanner(bool destroy = false) = 0;

    // Advances the service and delivers the reports that are due; Services::Pump() calls it once per frame.
    virtual void Pump() {}
};

}  // namespace pl
