#include "platform/services/ads_sponsor_break.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/event.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace pl {
namespace {

const Color kShade{0.02f, 0.03f, 0.06f, 0.88f};
const Color kCard{0.96f, 0.97f, 1.f, 1.f};
const Color kInk{0.08f, 0.12f, 0.22f, 1.f};
const Color kAccent{0.95f, 0.45f, 0.15f, 1.f};
const Color kMuted{0.40f, 0.46f, 0.58f, 1.f};
const Color kSkip{0.30f, 0.34f, 0.42f, 1.f};

GameObject& Ui(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
               const Vector2& offset = {0.f, 0.f}) {
    GameObject& go = s.CreateObject(name, &parent);
    go.AddComponent<RectTransform>().Place(anchor, size, offset);
    return go;
}

Text& Label(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
            const std::string& text, float fontSize, const Color& color, const Vector2& offset = {0.f, 0.f}) {
    Text& t = Ui(s, name, parent, anchor, size, offset).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    // Labels lie over the card and the skip button; as raycast targets they could take presses
    // meant for the button beneath.
    t.raycastTarget = false;
    return t;
}

}  // namespace

AdsSponsorBreak& AdsSponsorBreak::Create(Scene& s, float seconds, const Look& look) {
    GameObject& root = s.CreateObject("SponsorBreak");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    AdsSponsorBreak& brk = root.AddComponent<AdsSponsorBreak>();
    brk.remaining_ = std::max(seconds, 0.f);

    GameObject& shade = s.CreateObject("SponsorBreakShade", &root);
    shade.AddComponent<RectTransform>().Stretch();
    shade.AddComponent<Image>().color = kShade;

    GameObject& card = Ui(s, "SponsorBreakCard", root, {0.5f, 0.5f}, {720.f, 420.f});
    Image& cardImage = card.AddComponent<Image>();
    cardImage.color = kCard;
    cardImage.sprite = "panel";
    Ref<AdsSponsorBreak> self(&brk);
    card.AddComponent<Button>().onClick.AddListener(Bind(self, &AdsSponsorBreak::Click));

    Text& title = Label(s, "SponsorBreakTitle", card, {0.5f, 1.f}, {660.f, 50.f},
                        look.testMode ? "SPONSOR BREAK - TEST" : "SPONSOR BREAK", 30.f, kMuted, {0.f, -40.f});
    title.bold = true;
    Text& sponsor =
        Label(s, "SponsorBreakSponsor", card, {0.5f, 1.f}, {660.f, 80.f}, look.sponsor, 54.f, kAccent, {0.f, -110.f});
    sponsor.bold = true;
    Label(s, "SponsorBreakSlogan", card, {0.5f, 1.f}, {660.f, 60.f}, look.slogan, 30.f, kInk, {0.f, -180.f});
    brk.countdown_ = &Label(s, "SponsorBreakCountdown", card, {0.5f, 0.f}, {660.f, 50.f}, "", 30.f, kInk, {0.f, 130.f});

    GameObject& skip = Ui(s, "SponsorSkipButton", card, {0.5f, 0.f}, {300.f, 60.f}, {0.f, 55.f});
    skip.AddComponent<Image>().color = kSkip;
    Label(s, "SponsorSkipButtonLabel", skip, {0.5f, 0.5f}, {300.f, 60.f}, "Skip (no reward)", 26.f, Color::white());
    skip.AddComponent<Button>().onClick.AddListener(Bind(self, &AdsSponsorBreak::Skip));

    brk.ShowCountdown();
    return brk;
}

// Returns the count and zeroes it in one step, so each press is handed out once.
int AdsSponsorBreak::TakeClicks() { return std::exchange(clicks_, 0); }

void AdsSponsorBreak::Skip() {
    // The first outcome stands: a skip pressed after the countdown ran out cannot take the
    // completion back.
    if (outcome_) return;
    outcome_ = AdsShowCompletionState::Skipped;
}

void AdsSponsorBreak::Click() {
    if (!outcome_) ++clicks_;
}

void AdsSponsorBreak::Update() {
    if (outcome_) return;
    // Clamped so that a long frame cannot go below zero: 0.01 s left minus a 0.016 s frame gives
    // 0, which completes the break.
    remaining_ = std::max(0.f, remaining_ - Time::unscaledDeltaTime());
    if (remaining_ <= 0.f) outcome_ = AdsShowCompletionState::Completed;
    ShowCountdown();
}

void AdsSponsorBreak::ShowCountdown() {
    if (!countdown_) return;
    if (outcome_ == AdsShowCompletionState::Completed) {
        countdown_->text = "Reward earned!";
        return;
    }
    // Rounded up so that 0 is not shown while time remains: 4.2 reads "5 seconds" and 0.3 reads "1
    // second".
    const int whole = static_cast<int>(std::ceil(remaining_));
    countdown_->text = "Your reward in " + std::to_string(whole) + (whole == 1 ? " second" : " seconds");
}

}  // namespace pl
