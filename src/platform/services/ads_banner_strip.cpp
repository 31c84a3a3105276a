/*
 * Builds the banner out of scene objects and turns presses on it into a number the owner can
 * collect. Create makes a canvas root that carries the component and, below it, a strip with a
 * button, a tag and a line of text; Place then anchors the strip. The button's listener adds to
 * clicks_, and TakeClicks empties that count, so presses wait there until someone polls.
 */
#include "platform/services/ads_banner_strip.h"

#include <utility>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace pl {
namespace {

const Color kStrip{0.08f, 0.12f, 0.22f, 0.94f};
const Color kTag{1.f, 0.80f, 0.18f, 1.f};

// The anchor (and pivot) of each position, as fractions of the screen.
Vector2 AnchorOf(BannerPosition p) {
    // x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top.
    switch (p) {
        case BannerPosition::TopLeft:
            return {0.f, 1.f};
        case BannerPosition::TopCenter:
            return {0.5f, 1.f};
        case BannerPosition::TopRight:
            return {1.f, 1.f};
        case BannerPosition::BottomLeft:
            return {0.f, 0.f};
        case BannerPosition::BottomCenter:
            return {0.5f, 0.f};
        case BannerPosition::BottomRight:
            return {1.f, 0.f};
        case BannerPosition::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 0.f};
}

}  // namespace

AdsBannerStrip& AdsBannerStrip::Create(Scene& s, const std::string& line, BannerPosition position) {
    GameObject& root = s.CreateObject("AdsBanner");
    root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    AdsBannerStrip& banner = root.AddComponent<AdsBannerStrip>();

    GameObject& strip = s.CreateObject("AdsBannerStrip", &root);
    banner.strip_ = &strip.AddComponent<RectTransform>();
    Image& back = strip.AddComponent<Image>();
    back.color = kStrip;
    back.sprite = "panel";
    // The listener holds a Ref rather than a plain reference, so a press that arrives after the
    // component is gone does nothing.
    Ref<AdsBannerStrip> self(&banner);
    strip.AddComponent<Button>().onClick.AddListener([self] {
        if (self) ++self->clicks_;
    });

    GameObject& tagObj = s.CreateObject("AdsBannerTag", &strip);
    // Two columns: the tag at the left edge, the sponsor's line in the rest of the strip.
    constexpr float kMargin = 16.f, kTagWidth = 112.f, kGap = 12.f;
    tagObj.AddComponent<RectTransform>().Place({0.f, 0.5f}, {kTagWidth, kHeight}, {kMargin, 0.f});
    Text& tag = tagObj.AddComponent<Text>();
    tag.text = "SPONSOR";
    tag.fontSize = 20.f;
    tag.bold = true;
    tag.color = kTag;
    tag.alignment = TextAnchor::MiddleLeft;
    // The labels lie over the button; left as targets they could take the press meant for it.
    tag.raycastTarget = false;

    GameObject& textObj = s.CreateObject("AdsBannerText", &strip);
    constexpr float kTextLeft = kMargin + kTagWidth + kGap;
    textObj.AddComponent<RectTransform>().Place({0.f, 0.5f}, {kWidth - kTextLeft - kMargin, kHeight}, {kTextLeft, 0.f});
    Text& text = textObj.AddComponent<Text>();
    text.text = line;
    text.fontSize = 20.f;
    text.alignment = TextAnchor::MiddleLeft;
    text.raycastTarget = false;

    banner.Place(position);
    return banner;
}

void AdsBannerStrip::Place(BannerPosition position) {
    position_ = position;
    if (strip_) strip_->Place(AnchorOf(position), {kWidth, kHeight});
}

// Reading and zeroing go together, so a press is counted once: after three presses the first call
// gives 3, the next 0.
int AdsBannerStrip::TakeClicks() { return std::exchange(clicks_, 0); }

}  // namespace pl
