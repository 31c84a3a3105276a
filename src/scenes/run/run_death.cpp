#include <string>

#include "lobby/script_reenabler.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/rewarded_ads_button.h"
#include "run/defeat_manager.h"
#include "run/disable_cam.h"
#include "run/flow_state_script.h"
#include "run/movement.h"
#include "run/tricks_manager.h"
#include "scenes/ads_pieces.h"
#include "scenes/kit.h"
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {
namespace {

const Color kShade{0.04f, 0.06f, 0.12f, 0.72f};
const Color kCard{0.10f, 0.14f, 0.24f, 0.94f};
const Color kCrystal{0.45f, 0.80f, 1.f, 1.f};
const Color kAd{1.f, 0.62f, 0.18f, 1.f};
const Color kQuiet{0.78f, 0.82f, 0.90f, 1.f};
const Color kWarn{1.f, 0.45f, 0.40f, 1.f};

// A pressable card: a coloured image with an event trigger and a centred caption.
EventTrigger& PressCard(Scene& s, const std::string& name, GameObject& parent, const Vector2& offset,
                        const Vector2& size, const Color& color, const std::string& caption, float fontSize) {
    Image& img = kit::Panel(s, name, parent, {0.5f, 0.5f}, size, color, offset);
    EventTrigger& trigger = img.gameObject().AddComponent<EventTrigger>();
    Text& label = kit::Label(s, name + "Label", img.gameObject(),
                             {.anchor = {0.5f, 0.5f},
                              .size = size,
                              .text = caption,
                              .fontSize = fontSize,
                              .color = Color{0.05f, 0.07f, 0.12f, 1.f}});
    label.bold = true;
    label.raycastTarget = false;
    return trigger;
}

// The flow bar: a thin bar near the bottom of the screen (clear of the score pop-ups at the top; the launch's
// bars there are gone before flow can be earned) with its caption, hidden by the flow state at start.
void BuildFlowBar(Scene& s, RunParts& parts) {
    if (!parts.flow) return;
    GameObject& canvas = kit::Canvas(s, "FlowCanvas", 5);
    Slider& bar = kit::Bar(s, "FlowBar", canvas, {0.5f, 0.f}, {420.f, 16.f}, Color{0.1f, 0.14f, 0.22f, 0.7f},
                           Color{1.f, 0.82f, 0.2f, 1.f}, {0.f, 54.f});
    bar.SetMinValue(0.f);
    bar.SetValue(0.f);
    Text& caption = kit::Label(s, "FlowCaption", bar.gameObject(),
                               {.anchor = {0.5f, 1.f},
                                .size = {420.f, 30.f},
                                .text = "FLOW",
                                .fontSize = 22.f,
                                .color = Color{0.96f, 0.62f, 0.12f, 1.f},
                                .offset = {0.f, 30.f}});
    caption.bold = true;
    caption.raycastTarget = false;
    parts.flow->progressSlider = &bar;
}

}  // namespace

void BuildDeathScreen(Scene& s, RunParts& parts) {
    BuildFlowBar(s, parts);
    if (!parts.rider || !parts.defeat) return;
    DefeatManager& defeat = *parts.defeat;

    // The death camera: above and ahead of the rider, looking back at the crash.
    GameObject& dieCam = s.CreateObject("DeathCam", parts.rider);
    const Vector3 camAt{-6.f, 7.f, 12.f};
    dieCam.transform().SetLocalPosition(camAt);
    dieCam.transform().SetLocalRotation(LookRotation(Vector3{0.f, 0.f, -2.f} - camAt));
    Camera& lens = dieCam.AddComponent<Camera>();
    lens.fieldOfView = 55.f;
    lens.depth = 2.f;
    lens.farClipPlane = 600.f;
    lens.clearColor = Color{0.62f, 0.78f, 0.93f, 1.f};
    dieCam.SetActive(false);

    // The death screen (hidden until the death's first event list shows it).
    GameObject& screen = kit::Canvas(s, "DeathScreen", 20);
    GameObject& shade = kit::UiObject(s, "DeathShade", screen, {0.5f, 0.5f}, {0.f, 0.f});
    shade.GetComponent<RectTransform>()->Stretch();
    shade.AddComponent<Image>().color = kShade;
    Image& card = kit::Panel(s, "DeathCard", screen, {0.5f, 0.5f}, {620.f, 520.f}, kCard);
    GameObject& c = card.gameObject();
    kit::Label(s, "DeathTitle", c,
               {.anchor = {0.5f, 0.5f},
                .size = {600.f, 70.f},
                .text = "WIPEOUT!",
                .fontSize = 60.f,
                .color = Color::white(),
                .offset = {0.f, 200.f}})
        .bold = true;
    Text& taunt = kit::Label(s, "DistanceText", c,
                             {.anchor = {0.5f, 0.5f},
                              .size = {580.f, 80.f},
                              .text = "",
                              .fontSize = 28.f,
                              .color = kQuiet,
                              .offset = {0.f, 130.f}});
    Text& price = kit::Label(s, "CrystalsText", c,
                             {.anchor = {0.5f, 0.5f},
                              .size = {200.f, 50.f},
                              .text = "0/2",
                              .fontSize = 34.f,
                              .color = kCrystal,
                              .offset = {-170.f, 45.f}});
    price.bold = true;
    kit::Label(s, "CrystalsCaption", c,
               {.anchor = {0.5f, 0.5f},
                .size = {200.f, 30.f},
                .text = "crystals",
                .fontSize = 20.f,
                .color = kQuiet,
                .offset = {-170.f, 12.f}});
    EventTrigger& crystals =
        PressCard(s, "ReviveCrystalsButton", c, {80.f, 35.f}, {300.f, 70.f}, kCrystal, "Revive for 2", 30.f);
    EventTrigger& ad =
        PressCard(s, "ReviveAdButton", c, {0.f, -55.f}, {460.f, 70.f}, kAd, "Watch an ad to revive", 28.f);
    Text& noneLeft = kit::Label(s, "NoRevivesText", c,
                                {.anchor = {0.5f, 0.5f},
                                 .size = {560.f, 40.f},
                                 .text = "No revives left this run",
                                 .fontSize = 26.f,
                                 .color = kWarn,
                                 .offset = {0.f, -120.f}});
    EventTrigger& results = PressCard(s, "ShowResultsButton", c, {0.f, -195.f}, {300.f, 64.f}, kQuiet, "Results", 28.f);

    defeat.crystalsText = &price;
    defeat.distanceText = &taunt;
    defeat.bttn1 = &crystals;
    defeat.bttn2 = &ad;
    defeat.revText = &noneLeft.gameObject();

    Ref<DefeatManager> def(&defeat);
    crystals.onPointerClick.AddListener(Bind(def, &DefeatManager::OnReviveCrystals));
    // The ad revive: a rewarded advertisement watched to the end raises the button's revive list.
    RewardedAdsButton& rewarded = ad.gameObject().AddComponent<RewardedAdsButton>();
    rewarded.OnRevive.AddListener(Bind(def, &DefeatManager::OnReviveAd));
    AddAdsInitializer(s, &rewarded, nullptr);
    Ref<RewardedAdsButton> rewardedRef(&rewarded);
    ad.onPointerClick.AddListener([rewardedRef] {
        if (rewardedRef) ShowRewardedAd(*rewardedRef, "revive");
    });
    Ref<GameObject> screenRef(&screen);
    Ref<GameObject> panel(parts.resultsPanel);
    // The results take the whole screen: the run's HUD (score and coins, repeated on the card) goes.
    Ref<GameObject> hud(parts.hud);
    results.onPointerClick.AddListener([screenRef, panel, hud] {
        if (screenRef) screenRef->SetActive(false);
        if (hud) hud->SetActive(false);
        if (panel) panel->SetActive(true);
    });

    // Death 2 s on: the revive screen and the death camera. A revive: both hidden, the trick camera off, and the
    // rider's movement back after a short wait. The defeat manager's check is never switched off by a death,
    // so only the movement needs bringing back.
    Ref<DisableCam> hooks(parts.disableCam);
    if (parts.disableCam) {
        parts.disableCam->revScreen = &screen;
        parts.disableCam->dieCam = &dieCam;
    }
    GameObject& timer = s.CreateObject("ReviveTimer");
    ScriptReenabler& reenabler = timer.AddComponent<ScriptReenabler>();
    reenabler.script = Ref<Component>(parts.movement);
    reenabler.timeToWait = 1.f;
    Ref<ScriptReenabler> reenablerRef(&reenabler);
    Ref<GameObject> camRef(&dieCam);
    Ref<TricksManager> tricks(parts.tricks);
    defeat.OnDie.resize(2);
    defeat.OnDie[0].AddListener(Bind(hooks, &DisableCam::TriggerRevive));
    defeat.OnDie[0].AddListener(Bind(hooks, &DisableCam::TriggerCam));
    defeat.OnDie[1].AddListener([screenRef] {
        if (screenRef) screenRef->SetActive(false);
    });
    defeat.OnDie[1].AddListener([camRef] {
        if (camRef) camRef->SetActive(false);
    });
    defeat.OnDie[1].AddListener(Bind(tricks, &TricksManager::DisableCam));
    defeat.OnDie[1].AddListener(Bind(reenablerRef, &ScriptReenabler::Reenable));

    noneLeft.gameObject().SetActive(false);
    screen.SetActive(false);
}

}  // namespace pl::scenes::run
