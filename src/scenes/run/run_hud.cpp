// The in-run HUD: the launch sliders, the coin counter (top right) and the score feedback (top centre: the
// running score, the points of the last award and its name), each with its pop animation, and the score
// keeper that writes them.
#include "platform/anim/clip_player.h"
#include "run/movement.h"
#include "run/platform_manager.h"
#include "run/score_manager.h"
#include "run/start_power_script.h"
#include "scenes/kit.h"
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {
namespace {

const Color kGold{1.f, 0.80f, 0.18f, 1.f};
const Color kHudWhite{1.f, 1.f, 1.f, 1.f};

constexpr float kCoinFont = 46.f;
constexpr float kCoinIcon = 52.f;
constexpr float kTotalFont = 48.f;
constexpr float kAwardFont = 58.f;
constexpr float kNameFont = 34.f;

// A setter curve on a value of `owner` that runs only while the owner exists.
template <class T, class F>
void Animate(AnimationClip& clip, T& owner, F set, std::vector<Keyframe> keys,
             Interpolation mode = Interpolation::Smooth) {
    Ref<T> ref(&owner);
    clip.AddSetterCurve(
        Ref<Object>(&owner),
        [ref, set](float v) {
            if (T* t = ref.get()) set(*t, v);
        },
        std::move(keys), mode);
}

void SetFont(Text& t, float v) { t.fontSize = v; }
void SetAlpha(Text& t, float v) { t.color.a = v; }

// The coin counter: a gold coin icon and the count; it pops at every coin.
Text& CoinCounter(Scene& s, GameObject& hud, ClipPlayer*& pop) {
    GameObject& group = kit::UiObject(s, "CoinCounter", hud, {1.f, 1.f}, {230.f, 72.f}, {-24.f, -20.f});
    Image& icon = kit::Panel(s, "CoinIcon", group, {0.f, 0.5f}, {kCoinIcon, kCoinIcon}, kGold, {8.f, 0.f});
    icon.sprite = "circle";
    icon.raycastTarget = false;
    Text& count = kit::Label(s, "CoinsText", group,
                             {.anchor = {0.f, 0.5f},
                              .size = {160.f, 72.f},
                              .text = "0",
                              .fontSize = kCoinFont,
                              .color = kHudWhite,
                              .offset = {74.f, 0.f}});
    count.alignment = TextAnchor::MiddleLeft;
    count.bold = true;
    count.raycastTarget = false;

    AnimationClip clip("CoinPop", 0.3f);
    Animate(clip, count, SetFont, {{0.f, kCoinFont}, {0.08f, kCoinFont * 1.35f}, {0.3f, kCoinFont}});
    RectTransform* iconRect = icon.GetComponent<RectTransform>();
    Animate(clip, *iconRect,
            [](RectTransform& r, float v) {
                r.sizeDelta = {v, v};
            },
            {{0.f, kCoinIcon}, {0.08f, kCoinIcon * 1.3f}, {0.3f, kCoinIcon}});
    pop = &group.AddComponent<ClipPlayer>();
    pop->AddClip(std::move(clip));
    return count;
}

struct Feedback {
    Text* total = nullptr;
    Text* award = nullptr;
    Text* name = nullptr;
    ClipPlayer* pop = nullptr;
};

// The score feedback: the running score stays; "+points" and the award's name pop in and fade after a second.
Feedback ScoreFeedback(Scene& s, GameObject& hud) {
    Feedback f;
    GameObject& group = kit::UiObject(s, "ScoreFeedback", hud, {0.5f, 1.f}, {640.f, 230.f}, {0.f, -16.f});
    f.total = &kit::Label(
        s, "TotScoreText", group,
        {.anchor = {0.5f, 1.f}, .size = {640.f, 62.f}, .text = "0", .fontSize = kTotalFont, .color = kHudWhite});
    f.total->bold = true;
    f.award = &kit::Label(s, "ScoreToGiveText", group,
                          {.anchor = {0.5f, 0.5f},
                           .size = {640.f, 80.f},
                           .text = "",
                           .fontSize = kAwardFont,
                           .color = kGold,
                           .offset = {0.f, -12.f}});
    f.award->bold = true;
    f.name = &kit::Label(s, "TrickNameText", group,
                         {.anchor = {0.5f, 0.f},
                          .size = {640.f, 54.f},
                          .text = "",
                          .fontSize = kNameFont,
                          .color = kHudWhite,
                          .offset = {0.f, 16.f}});
    for (Text* t : {f.total, f.award, f.name}) t->raycastTarget = false;

    AnimationClip clip("ScorePop", 1.6f);
    Animate(clip, *f.award, SetFont, {{0.f, kAwardFont * 0.3f}, {0.12f, kAwardFont * 1.25f}, {0.3f, kAwardFont}});
    Animate(clip, *f.name, SetFont, {{0.f, kNameFont * 0.6f}, {0.15f, kNameFont * 1.15f}, {0.3f, kNameFont}});
    Animate(clip, *f.total, SetFont, {{0.f, kTotalFont}, {0.1f, kTotalFont * 1.2f}, {0.3f, kTotalFont}});
    for (Text* t : {f.award, f.name}) Animate(clip, *t, SetAlpha, {{0.f, 1.f}, {1.1f, 1.f}, {1.6f, 0.f}});
    f.pop = &group.AddComponent<ClipPlayer>();
    f.pop->AddClip(std::move(clip));
    return f;
}

}  // namespace

void BuildHud(Scene& s, RunParts& parts) {
    GameObject& hud = kit::Canvas(s, "RunHUD");
    parts.hud = &hud;

    Slider& power = kit::Bar(s, "PowerSlider", hud, {0.5f, 0.f}, {560.f, 30.f}, Color{0.1f, 0.14f, 0.22f, 0.7f},
                             Color{1.f, 0.55f, 0.15f, 1.f}, {0.f, 70.f});
    // The launch hint stands above the rider (not over it), on a backing that holds all of its text and
    // keeps white text readable on sunlit snow.
    constexpr Vector2 kHintSize{520.f, 50.f};
    Image& hintBack = kit::Panel(s, "PowerHintBack", power.gameObject(), {0.5f, 1.f}, kHintSize,
                                 Color{0.08f, 0.12f, 0.22f, 0.8f}, {0.f, 128.f});
    hintBack.raycastTarget = false;
    Text& hint = kit::Label(s, "PowerHint", hintBack.gameObject(),
                            {.anchor = {0.5f, 0.5f},
                             .size = kHintSize,
                             .text = "Swipe down to push off!",
                             .fontSize = 32.f,
                             .color = Color::white()});
    hint.bold = true;
    hint.raycastTarget = false;
    Slider& time = kit::Bar(s, "TimeSlider", hud, {0.5f, 0.f}, {560.f, 12.f}, Color{0.1f, 0.14f, 0.22f, 0.7f},
                            Color{0.55f, 0.85f, 1.f, 1.f}, {0.f, 40.f});
    parts.powerSlider = &power;
    parts.timeSlider = &time;
    if (parts.launch) {
        parts.launch->powerSlider = &power;
        parts.launch->timeSlider = &time;
    }

    ClipPlayer* coinPop = nullptr;
    Text& coins = CoinCounter(s, hud, coinPop);
    const Feedback feedback = ScoreFeedback(s, hud);

    ScoreManager& sm = s.CreateObject("ScoreManager").AddComponent<ScoreManager>();
    sm.mov = parts.movement;
    if (parts.rider) sm.player = *parts.rider;
    sm.coinsText = &coins;
    sm.coinUi = coinPop;
    sm.scoreUi = feedback.pop;
    sm.trickNameText = feedback.name;
    sm.scoreToGiveText = feedback.award;
    sm.totScoreText = feedback.total;
    sm.speedDifficulty = 0.8f;
    parts.score = &sm;

    // The rider exists from here on: the track spawner follows it too.
    if (parts.track && parts.rider) parts.track->player = *parts.rider;
}

}  // namespace pl::scenes::run
