// The results panel: the run's final score, distance and coins, the best-distance leaderboard's top rows and
// a button that banks the run's coins and goes back to the lobby. The panel is hidden until a death shows it;
// the leaderboard view sits on the always-active canvas above it, so that its list is loaded when the scene
// starts (and again after each accepted upload), not only once the panel is first shown.
#include "daycycle/day_night_cycle_manager.h"
#include "lobby/scene_loader.h"
#include "online/leaderboard_manager.h"
#include "progression/rewarded_ads_button.h"
#include "run/score_manager.h"
#include "scenes/ads_pieces.h"
#include "scenes/kit.h"
#include "scenes/run/run_parts.h"
#include "scenes/scene_index.h"

namespace pl::scenes::run {
namespace {

const Color kCard{0.07f, 0.11f, 0.21f, 0.92f};
const Color kCaption{0.62f, 0.74f, 0.92f, 1.f};
const Color kValue{1.f, 1.f, 1.f, 1.f};
const Color kGold{1.f, 0.80f, 0.18f, 1.f};
const Color kRow{0.85f, 0.90f, 1.f, 1.f};
const Color kButton{0.95f, 0.45f, 0.15f, 1.f};
// Labels on the orange and gold buttons: dark, for a contrast of 4.5:1 and more on either fill.
const Color kButtonText{0.1f, 0.07f, 0.04f, 1.f};

constexpr int kLeaderboardRows = 5;
// Layout in reference pixels. The card is centred, 640 by 640: the title and the run's three numbers across
// its top (down to 490 above its bottom edge), the Continue button at its bottom (below 170), and the band
// between left to the daily quests' progress panel. The level panel stands to the card's left; the
// leaderboard card, of the same size, to its right.
constexpr float kCardSize = 640.f;
constexpr float kStatWidth = 200.f;
constexpr float kSideGap = 16.f;
constexpr Vector2 kSideCard{300.f, 330.f};

// A caption over its value, in one of the three columns across the card's top.
Text& Stat(Scene& s, GameObject& card, const std::string& name, const std::string& caption, float x,
           const Color& valueColor) {
    Text& c = kit::Label(s, name + "Caption", card,
                         {.anchor = {0.5f, 1.f},
                          .size = {kStatWidth, 30.f},
                          .text = caption,
                          .fontSize = 24.f,
                          .color = kCaption,
                          .offset = {x, -74.f}});
    c.raycastTarget = false;
    Text& v = kit::Label(s, name, card,
                         {.anchor = {0.5f, 1.f},
                          .size = {kStatWidth, 46.f},
                          .text = "0",
                          .fontSize = 40.f,
                          .color = valueColor,
                          .offset = {x, -104.f}});
    v.bold = true;
    v.raycastTarget = false;
    return v;
}

}  // namespace

void BuildResults(Scene& s, RunParts& parts) {
    GameObject& canvas = kit::Canvas(s, "ResultsCanvas", 20);
    LeaderboardManager& board = canvas.AddComponent<LeaderboardManager>();
    SceneLoader& loader = canvas.AddComponent<SceneLoader>();
    loader.index = kLobby;

    Image& card = kit::Panel(s, "ResultsPanel", canvas, {0.5f, 0.5f}, {kCardSize, kCardSize}, kCard);
    card.sprite = "panel";
    GameObject& panel = card.gameObject();
    Text& title = kit::Label(s, "ResultsTitle", panel,
                             {.anchor = {0.5f, 1.f},
                              .size = {600.f, 56.f},
                              .text = "RESULTS",
                              .fontSize = 46.f,
                              .color = kValue,
                              .offset = {0.f, -12.f}});
    title.bold = true;
    title.raycastTarget = false;

    Text& score = Stat(s, panel, "FinalScore", "Score", -210.f, kValue);
    Text& distance = Stat(s, panel, "FinalDistance", "Distance", 0.f, kValue);
    Text& coins = Stat(s, panel, "FinalCoins", "Coins", 210.f, kGold);
    distance.text = "0m";

    GameObject& side = kit::UiObject(s, "LeaderboardPanel", panel, {1.f, 1.f}, kSideCard, {kSideGap, 0.f});
    side.GetComponent<RectTransform>()->pivot = {0.f, 1.f};
    Image& sideBack = side.AddComponent<Image>();
    sideBack.color = kCard;
    sideBack.sprite = "panel";
    Text& heading = kit::Label(s, "LeaderboardTitle", side,
                               {.anchor = {0.5f, 1.f},
                                .size = {280.f, 40.f},
                                .text = "BEST DISTANCES",
                                .fontSize = 26.f,
                                .color = kCaption,
                                .offset = {0.f, -20.f}});
    heading.bold = true;
    heading.raycastTarget = false;
    for (int r = 0; r < kLeaderboardRows; ++r) {
        Text& row = kit::Label(s, "LeaderboardRow" + std::to_string(r + 1), side,
                               {.anchor = {0.5f, 1.f},
                                .size = {260.f, 40.f},
                                .text = "",
                                .fontSize = 24.f,
                                .color = kRow,
                                .offset = {0.f, -76.f - 48.f * static_cast<float>(r)}});
        row.alignment = TextAnchor::MiddleLeft;
        row.wrap = false;
        row.raycastTarget = false;
        board._entryTextObjects.emplace_back(&row);
    }

    // The two buttons stay below the quest panel's band (170 above the card's bottom edge).
    Button& next =
        kit::TextButton(s, "ContinueButton", panel, {0.5f, 0.f}, {280.f, 62.f}, "Continue", kButton, {0.f, 24.f});
    if (Text* label = next.gameObject().GetComponentInChildren<Text>(true)) label->color = kButtonText;
    Ref<ScoreManager> sm(parts.score);
    Ref<SceneLoader> load(&loader);
    Ref<Button> once(&next);
    // One press banks once: the button goes inert while the scene change waits.
    next.onClick.AddListener([sm, load, once] {
        if (once) once->interactable = false;
        if (sm) sm->SaveResults();
        // The run moves the game clock on to its next hour step.
        if (DayNightCycleManager::Instance) DayNightCycleManager::Instance->UpdateHour();
        if (load) load->StartLoadingScene();
    });

    // Double the run's coins for a rewarded advertisement watched to the end (once per run: the button hides).
    Button& twice = kit::TextButton(s, "DoubleCoinsButton", panel, {0.5f, 0.f}, {280.f, 56.f}, "Watch ad: 2x coins",
                                    kGold, {0.f, 100.f});
    if (Text* label = twice.gameObject().GetComponentInChildren<Text>(true)) label->color = kButtonText;
    RewardedAdsButton& rewarded = twice.gameObject().AddComponent<RewardedAdsButton>();
    Ref<GameObject> twiceObj(&twice.gameObject());
    rewarded.OnDoubleCoin.AddListener([sm, twiceObj] {
        if (sm) sm->DoubleCoins();
        if (twiceObj) twiceObj->SetActive(false);
    });
    Ref<RewardedAdsButton> rewardedRef(&rewarded);
    twice.onClick.AddListener([rewardedRef] {
        if (rewardedRef) ShowRewardedAd(*rewardedRef, "coins");
    });

    if (parts.score) {
        parts.score->finalScore = &score;
        parts.score->finalDistance = &distance;
        parts.score->finalCoins = &coins;
        parts.score->leaderboard = &board;
    }
    parts.leaderboard = &board;
    parts.resultsPanel = &panel;
    panel.SetActive(false);
}

}  // namespace pl::scenes::run
