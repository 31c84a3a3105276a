#pragma once
// AdsSponsorBreak: the desktop advertisement service's rewarded "advertisement": a full-screen overlay that
// shows a sponsor's card with a countdown in seconds of REAL time (the game's time scale plays no part, so a
// slowed or paused game does not stretch it) and a skip button. Running out the countdown completes the break;
// the skip button ends it early as skipped; a press on the card counts as a click. The service reads the
// outcome and removes the overlay; the component never removes itself.
//
// Overlay objects (stable names for scripted presses): "SponsorBreak" (root, canvas sorting order
// kSortingOrder), "SponsorBreakShade" (catches every press outside the card), "SponsorBreakCard",
// "SponsorBreakCountdown", "SponsorSkipButton".
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/services/ads_service.h"

namespace pl {

class Text;

class AdsSponsorBreak : public Component {
public:
    static constexpr int kSortingOrder = 1000;

    struct Look {
        std::string sponsor;
        std::string slogan;
        bool testMode = true;
    };

    // Builds the overlay as a root object of `scene`, counting down from `seconds`.
    static AdsSponsorBreak& Create(Scene& scene, float seconds, const Look& look);

    // Seconds of real time left (0 once completed).
    [[nodiscard]] float remaining() const { return remaining_; }
    // Completed or Skipped once the break has ended; empty while it runs.
    [[nodiscard]] const std::optional<AdsShowCompletionState>& outcome() const { return outcome_; }
    // Presses on the card since the last call.
    [[nodiscard]] int TakeClicks();

    // The skip button: ends a running break as skipped.
    void Skip();
    // A press on the card.
    void Click();

    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

private:
    void ShowCountdown();

    float remaining_ = 0.f;
    std::optional<AdsShowCompletionState> outcome_;
    int clicks_ = 0;
    Ref<Text> countdown_;
};

}  // namespace pl
