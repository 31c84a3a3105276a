/*
 * Assembles the advertisement objects of a scene and wires their components together. In the
 * free-coins offer, a click goes through ShowRewardedAd to the card's RewardedAdsButton, whose
 * reward event then calls FreeCoinsScript. The helpers return references to components that live
 * on scene objects, so callers can wire them further.
 */
#include "scenes/ads_pieces.h"

#include "platform/core/event.h"
#include "platform/services/ads_config.h"
#include "progression/ads_initializer.h"
#include "progression/banner_ad_example.h"
#include "progression/free_coins_script.h"
#include "progression/rewarded_ads_button.h"
#include "scenes/kit.h"

namespace pl::scenes {
namespace {

const Color kCard{0.07f, 0.11f, 0.21f, 0.92f};
const Color kGold{1.f, 0.80f, 0.18f, 1.f};
const Color kButton{0.95f, 0.62f, 0.18f, 1.f};
const Color kButtonText{0.1f, 0.07f, 0.04f, 1.f};

}  // namespace

AdsInitializer& AddAdsInitializer(Scene& s, RewardedAdsButton* rewarded, BannerAdExample* banner) {
    const AdsConfig config = AdsConfig::Load();
    AdsInitializer& init = s.CreateObject("AdsInitializer").AddComponent<AdsInitializer>();
    init._androidGameId = config.gameId;
    init._testMode = config.testMode;
    init.rewardedAds = rewarded;
    init.bannerAd = banner;
    return init;
}

BannerAdExample& AddBanner(Scene& s, BannerPosition position) {
    BannerAdExample& banner = s.CreateObject("BannerAd").AddComponent<BannerAdExample>();
    banner._bannerPosition = position;
    return banner;
}

void ShowRewardedAd(RewardedAdsButton& ads, const std::string& scope) {
    // The scope is set first so that the advertisement is shown under the caller's scope and not
    // the one used before.
    ads.ChangeScope(scope);
    ads.ShowAd();
}

FreeCoinsScript& BuildFreeCoinsOffer(Scene& s, GameObject& parent, float coinsToGive, Text* coinsCounter,
                                     const Vector2& anchor, const Vector2& offset) {
    Image& card = kit::Panel(s, "FreeCoinsOffer", parent, anchor, {260.f, 150.f}, kCard, offset);
    card.sprite = "panel";
    GameObject& offer = card.gameObject();
    Text& caption = kit::Label(s, "FreeCoinsCaption", offer,
                               {.anchor = {0.5f, 1.f},
                                .size = {240.f, 36.f},
                                .text = "FREE COINS",
                                .fontSize = 24.f,
                                .color = Color::white(),
                                .offset = {0.f, -8.f}});
    caption.bold = true;
    caption.raycastTarget = false;
    // From the bottom of the 150-pixel card, the button takes 10 to 56, this text 61 to 105 and
    // the caption 106 to 142, so none overlap.
    Text& amount = kit::Label(s, "FreeCoinsAmount", offer,
                              {.anchor = {0.5f, 0.5f},
                               .size = {240.f, 44.f},
                               .text = "",
                               .fontSize = 36.f,
                               .color = kGold,
                               .offset = {0.f, 8.f}});
    amount.bold = true;
    // The texts take no pointer hits; the button is the card's control.
    amount.raycastTarget = false;

    FreeCoinsScript& free = offer.AddComponent<FreeCoinsScript>();
    free.coinsToGive = coinsToGive;
    // The amount label starts empty and is handed to the script, as is the optional balance
    // counter.
    free.coinsText = &amount;
    free.coinsCounter = coinsCounter;
    RewardedAdsButton& ads = offer.AddComponent<RewardedAdsButton>();
    ads.scope = "free coins";
    // The listener is bound to a Ref instead of the local C++ reference, which is only a name
    // inside this function.
    const Ref<FreeCoinsScript> grant(&free);
    ads.OnFreeCoins.AddListener(Bind(grant, &FreeCoinsScript::OnRewardedCoins));

    Button& watch =
        kit::TextButton(s, "FreeCoinsButton", offer, {0.5f, 0.f}, {220.f, 46.f}, "Watch an ad", kButton, {0.f, 10.f});
    // A dark label: white would not stand out enough from the light orange.
    if (Text* label = watch.gameObject().GetComponentInChildren<Text>()) label->color = kButtonText;
    const Ref<RewardedAdsButton> show(&ads);
    // The lambda keeps its own copy of the Ref and tests it on each click, so a click does nothing
    // when it is empty. Passing the scope again means a change made since the build does not carry
    // over.
    watch.onClick.AddListener([show] {
        if (show) ShowRewardedAd(*show, "free coins");
    });
    return free;
}

}  // namespace pl::scenes
