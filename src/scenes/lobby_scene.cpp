// The lobby: the balances, the first-start gift and the play button into the run.
#include "daycycle/day_manager.h"
#include "daycycle/day_night_cycle_manager.h"
#include "lobby/event_tab.h"
#include "lobby/lobby_manager.h"
#include "scenes/ads_pieces.h"
#include "lobby/framerate_cap.h"
#include "lobby/scene_loader.h"
#include "lobby/settings_manager.h"
#include "platform/ui/toggle.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/mesh_builder.h"
#include "scenes/common.h"
#include "scenes/kit.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl::scenes {
namespace {

const Color kPanel{0.08f, 0.12f, 0.22f, 0.9f};
const Color kAccent{0.95f, 0.45f, 0.15f, 1.f};
const Color kTrack{0.25f, 0.3f, 0.42f, 1.f};

// Takes a new day's banner away after a few seconds.
class BannerTimer : public Component {
public:
    float left = 3.f;
    void Update() override {
        left -= Time::deltaTime();
        if (left <= 0.f) Destroy(gameObject());
    }
};

// A labelled slider the player drags.
Slider& SettingSlider(Scene& s, const std::string& name, GameObject& panel, float y, const std::string& label,
                      float lo, float hi, bool whole) {
    kit::Label(s, name + "Label", panel, {0.f, y}, {260.f, 44.f}, label, 26.f, Color::white(), {160.f, 0.f});
    Slider& slider = kit::Bar(s, name, panel, {0.f, y}, {360.f, 26.f}, kTrack, kAccent, {500.f, 0.f});
    slider.interactable = true;
    slider.SetRange(lo, hi);
    slider.SetWholeNumbers(whole);
    return slider;
}

// The settings screen: graphics presets, shadows, shadow resolution and the two control sliders.
void BuildSettings(Scene& s, GameObject& ui) {
    Button& open = kit::TextButton(s, "SettingsButton", ui, {1.f, 1.f}, {200.f, 60.f}, "Settings", kPanel,
                                   {-120.f, -50.f});
    Image& panelImg = kit::Panel(s, "SettingsPanel", ui, {0.5f, 0.5f}, {760.f, 560.f}, kPanel);
    GameObject& panel = panelImg.gameObject();
    kit::Label(s, "SettingsTitle", panel, {0.5f, 0.93f}, {600.f, 50.f}, "Settings", 40.f);

    SettingsManager& settings = s.CreateObject("SettingsManager").AddComponent<SettingsManager>();
    Ref<SettingsManager> sm(&settings);

    const char* presets[] = {"Potato", "Low", "Normal", "High"};
    void (SettingsManager::*ops[])() = {&SettingsManager::PotatoQuality, &SettingsManager::LowQuality,
                                         &SettingsManager::NormalQuality, &SettingsManager::HighQuality};
    for (int i = 0; i < 4; ++i) {
        Button& b = kit::TextButton(s, std::string(presets[i]) + "QualityButton", panel, {0.f, 0.8f}, {150.f, 50.f},
                                    presets[i], kTrack, {110.f + 170.f * static_cast<float>(i), 0.f});
        auto op = ops[i];
        b.onClick.AddListener([sm, op] {
            if (sm) (sm.get()->*op)();
        });
    }
    Slider& scale = SettingSlider(s, "ScaleSlider", panel, 0.67f, "Render scale", 0.1f, 2.f, false);
    scale.onValueChanged.AddListener([sm] {
        if (sm) sm->CustomQuality();
    });

    kit::Label(s, "ShadowsLabel", panel, {0.f, 0.55f}, {260.f, 44.f}, "Shadows", 26.f, Color::white(), {160.f, 0.f});
    Image& box = kit::Panel(s, "ShadowsToggle", panel, {0.f, 0.55f}, {44.f, 44.f}, kTrack, {340.f, 0.f});
    Image& check = kit::Panel(s, "ShadowsCheck", box.gameObject(), {0.5f, 0.5f}, {28.f, 28.f}, kAccent);
    check.raycastTarget = false;
    Toggle& toggle = box.gameObject().AddComponent<Toggle>();
    toggle.graphic = &check;
    toggle.onValueChanged.AddListener([sm] {
        if (sm) sm->ManageShadows();
    });

    Slider& shadowRes = SettingSlider(s, "ShadowResSlider", panel, 0.43f, "Shadow detail", 1.f, 5.f, true);
    shadowRes.SetValue(4.f);
    shadowRes.onValueChanged.AddListener([sm] {
        if (sm) sm->ManageShadowResolution();
    });
    Slider& strafe = SettingSlider(s, "StrafeSlider", panel, 0.31f, "Steering", 10.f, 150.f, true);
    Slider& swipe = SettingSlider(s, "SwipeSlider", panel, 0.19f, "Swipe length", 20.f, 300.f, true);

    Button& save = kit::TextButton(s, "SaveSettingsButton", panel, {0.5f, 0.07f}, {240.f, 56.f}, "Save", kAccent);
    Ref<GameObject> panelRef(&panel);
    save.onClick.AddListener([sm, panelRef] {
        if (sm) sm->SaveSettings();
        if (panelRef) panelRef->SetActive(false);
    });
    open.onClick.AddListener([panelRef] {
        if (panelRef) panelRef->SetActive(!panelRef->activeSelf());
    });

    settings.scaleSlider = &scale;
    settings.toggle = &toggle;
    settings.shadowResSlider = &shadowRes;
    settings.strafeSlider = &strafe;
    settings.swipeSlider = &swipe;
    panel.SetActive(false);
}

} // namespace

void BuildLobbyScene(Scene& s) {
    ApplyWinterLook();
    AddAudioService(s);
    Light& sun = AddSun(s, {35.f, 140.f, 0.f});
    DayNightCycleManager& cycle = AddDayCycle(s, sun, 0.f);
    GameObject& cam = kit::MainCamera(s, {0.f, 6.f, -14.f}, {14.f, 0.f, 0.f}, {0.58f, 0.74f, 0.92f, 1.f});

    // A cabin on a snowy plateau.
    kit::MeshObject(s, "Plateau", MeshBuilder::Box({120.f, 2.f, 120.f}, {0.94f, 0.97f, 1.f, 1.f}), {0.f, -1.f, 30.f});
    GameObject& cabin = kit::MeshObject(s, "Cabin", MeshBuilder::Box({8.f, 5.f, 6.f}, {0.45f, 0.28f, 0.16f, 1.f}),
                                        {0.f, 2.5f, 18.f});
    kit::MeshObject(s, "Roof", MeshBuilder::Wedge({9.f, 2.5f, 7.f}, {0.95f, 0.97f, 1.f, 1.f}), {0.f, 3.8f, 0.f}, &cabin)
        .transform().SetLocalRotation(Euler(0.f, 90.f, 0.f));
    for (int i = 0; i < 10; ++i) {
        const float x = (i % 2 ? 1.f : -1.f) * (10.f + 3.f * static_cast<float>(i));
        kit::MeshObject(s, "Tree", MeshBuilder::Cone(2.5f, 8.f, 7, {0.16f, 0.42f, 0.3f, 1.f}),
                        {x, 4.f, 22.f + 4.f * static_cast<float>(i % 4)});
    }

    GameObject& ui = kit::Canvas(s, "LobbyCanvas");
    kit::Label(s, "LobbyTitle", ui, {0.5f, 0.86f}, {800.f, 90.f}, "POWDERLINE", 72.f, {0.12f, 0.2f, 0.38f, 1.f});
    kit::Label(s, "CoinsLabel", ui, {0.f, 1.f}, {160.f, 50.f}, "Coins", 28.f, {1.f, 0.85f, 0.2f, 1.f}, {100.f, -40.f});
    Text& coins = kit::Label(s, "CoinsText", ui, {0.f, 1.f}, {160.f, 50.f}, "100", 36.f, Color::white(), {100.f, -80.f});
    kit::Label(s, "CrystalsLabel", ui, {0.f, 1.f}, {160.f, 50.f}, "Crystals", 28.f, {0.6f, 0.85f, 1.f, 1.f},
               {280.f, -40.f});
    Text& crystals = kit::Label(s, "CrystalsText", ui, {0.f, 1.f}, {160.f, 50.f}, "2", 36.f, Color::white(),
                                {280.f, -80.f});

    GameObject& logic = s.CreateObject("LobbyLogic");
    logic.AddComponent<FramerateCap>();
    LobbyManager& lobby = logic.AddComponent<LobbyManager>();
    SceneLoader& loader = logic.AddComponent<SceneLoader>();
    loader.index = kRun;
    Button& play = kit::TextButton(s, "PlayButton", ui, {0.5f, 0.18f}, {320.f, 90.f}, "PLAY",
                                   {0.95f, 0.45f, 0.15f, 1.f});
    lobby.lobbyCam = &cam;
    lobby.button = &play.gameObject();
    lobby.coinsText = &coins;
    lobby.crystalsText = &crystals;

    BuildSettings(s, ui);
    BuildFreeCoinsOffer(s, ui, 50.f, &coins, {1.f, 0.5f}, {-160.f, 40.f});

    // The cabin and the shop.
    Ref<SceneLoader> toRooms(&loader);
    Button& cabinButton = kit::TextButton(s, "CabinButton", ui, {0.5f, 0.18f}, {220.f, 70.f}, "Cabin", kPanel,
                                          {-300.f, 0.f});
    cabinButton.onClick.AddListener([toRooms] {
        if (toRooms) toRooms->StartLoadingScene2(kCabin);
    });
    Button& shopButton = kit::TextButton(s, "ShopButton", ui, {0.5f, 0.18f}, {220.f, 70.f}, "Shop", kPanel,
                                         {300.f, 0.f});
    shopButton.onClick.AddListener([toRooms] {
        if (toRooms) toRooms->StartLoadingScene2(kShop);
    });
    Button& tutorialButton = kit::TextButton(s, "TutorialButton", ui, {0.5f, 0.18f}, {220.f, 46.f}, "How to ride",
                                             kPanel, {0.f, -88.f});
    tutorialButton.onClick.AddListener([toRooms] {
        if (toRooms) toRooms->StartLoadingScene2(kTutorial);
    });

    // The day banner: shown on the first lobby of a new day, gone (with its object) on the same day.
    Image& banner = kit::Panel(s, "DayBanner", ui, {0.5f, 0.62f}, {420.f, 90.f}, {0.08f, 0.12f, 0.22f, 0.8f});
    Text& dayText = kit::Label(s, "DayText", banner.gameObject(), {0.5f, 0.5f}, {400.f, 80.f}, "", 52.f,
                               {1.f, 0.85f, 0.4f, 1.f});
    DayManager& days = banner.gameObject().AddComponent<DayManager>();
    days.dayText = &dayText;
    days.cycle = &cycle;
    days.OnEvent = &logic.AddComponent<EventTab>();
    banner.gameObject().AddComponent<BannerTimer>();

    Ref<LobbyManager> lm(&lobby);
    Ref<SceneLoader> l(&loader);
    Ref<GameObject> playObj(&play.gameObject());
    play.onClick.AddListener([lm, l, playObj] {
        if (lm) lm->OnClickPlay();
        if (playObj) playObj->SetActive(false);
        if (l) l->StartLoadingScene();
    });
}

} // namespace pl::scenes
