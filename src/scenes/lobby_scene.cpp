// The lobby: the balances, the first-start gift and the play button into the run.
#include <functional>
#include <memory>
#include <string>

#include "daycycle/day_manager.h"
#include "daycycle/day_night_cycle_manager.h"
#include "lobby/banner_timer.h"
#include "lobby/click_event_register.h"
#include "lobby/event_tab.h"
#include "lobby/framerate_cap.h"
#include "lobby/init_canvas.h"
#include "lobby/lobby_manager.h"
#include "lobby/scene_loader.h"
#include "lobby/song_fade_script.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/press/scene_press.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "progression/board_check.h"
#include "scenes/ads_pieces.h"
#include "scenes/common.h"
#include "scenes/kit.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"
#include "scenes/settings_screen.h"
#include "scenes/sound_bank.h"

namespace pl::scenes {
namespace {

// Panels behind texts are nearly opaque, so that texts keep their contrast over the sky at every hour.
const Color kPanel{0.08f, 0.12f, 0.22f, 0.94f};
const Color kAccent{0.76f, 0.27f, 0.04f, 1.f};
const Color kSky{0.58f, 0.74f, 0.92f, 1.f};
const Color kIce{0.9f, 0.96f, 1.f, 1.f};
const Color kGold{1.f, 0.85f, 0.2f, 1.f};
const Color kCrystal{0.6f, 0.85f, 1.f, 1.f};

// A clip on `player` under `name` that drives `set` from `from` to `to` over `seconds`.
void AddFade(ClipPlayer& player, const std::string& name, float seconds, const Ref<Object>& owner,
             std::function<void(float)> set, float from, float to) {
    AnimationClip clip(name, seconds, false);
    clip.AddSetterCurve(owner, std::move(set), {{0.f, from}, {seconds, to}});
    player.AddClip(std::move(clip));
}

// The loading screen, shown when the lobby is left by a button: a dimming layer fading in over the lobby, which
// stays drawn behind it until the next scene replaces it.
GameObject& BuildLoadingScreen(Scene& s) {
    GameObject& canvas = kit::Canvas(s, "LoadingCanvas", 50);
    GameObject& screen = s.CreateObject("LoadingScreen", &canvas);
    screen.AddComponent<RectTransform>().Stretch();
    Image& dim = screen.AddComponent<Image>();
    dim.color = {0.03f, 0.05f, 0.1f, 0.f};
    Image& pill = kit::Panel(s, "LoadingPanel", screen, {0.5f, 0.5f}, {420.f, 90.f}, kPanel);
    pill.sprite = "panel";
    Text& text = kit::Label(s, "LoadingText", pill.gameObject(),
                            {.anchor = {0.5f, 0.5f},
                             .size = {400.f, 80.f},
                             .text = "Loading...",
                             .fontSize = 40.f,
                             .color = Color::white()});
    text.raycastTarget = false;
    ClipPlayer& player = screen.AddComponent<ClipPlayer>();
    const Ref<Object> owner(&screen);
    Ref<Image> dimRef(&dim);
    AddFade(
        player, "FadeInLoadingScreen", 0.3f, owner,
        [dimRef](float a) {
            if (dimRef) dimRef->color.a = a;
        },
        0.f, 0.6f);
    screen.AddComponent<InitCanvas>().anim = &player;
    screen.SetActive(false);
    return screen;
}

}  // namespace

void BuildLobbyScene(Scene& s) {
    ApplyWinterLook();
    AddAudioService(s);
    Light& sun = AddSun(s, {35.f, 140.f, 0.f});
    DayNightCycleManager& cycle = AddDayCycle(s, sun, 0.f);
    // Two cameras: the lobby's own view in front (greater depth), and a wider view of the hill behind it that
    // draws once the lobby camera is hidden (the play button's last step), until the run replaces the scene.
    GameObject& lobbyCam = kit::MainCamera(s, {0.f, 6.f, -14.f}, {14.f, 0.f, 0.f}, kSky);
    lobbyCam.name = "LobbyCam";
    lobbyCam.GetComponent<Camera>()->depth = 1.f;
    GameObject& hillCam = kit::MainCamera(s, {9.f, 10.f, -20.f}, {20.f, -18.f, 0.f}, kSky);
    hillCam.name = "HillCam";
    hillCam.tag = "Untagged";

    // A cabin on a snowy plateau.
    kit::MeshObject(s, "Plateau", MeshBuilder::Box({120.f, 2.f, 120.f}, {0.94f, 0.97f, 1.f, 1.f}), {0.f, -1.f, 30.f});
    GameObject& cabin =
        kit::MeshObject(s, "Cabin", MeshBuilder::Box({8.f, 5.f, 6.f}, {0.45f, 0.28f, 0.16f, 1.f}), {0.f, 2.5f, 18.f});
    kit::MeshObject(s, "Roof", MeshBuilder::Wedge({9.f, 2.5f, 7.f}, {0.95f, 0.97f, 1.f, 1.f}), {0.f, 3.8f, 0.f}, &cabin)
        .transform()
        .SetLocalRotation(Euler(0.f, 90.f, 0.f));
    // The door swings on its left edge: a hinge object at the edge carries the door panel.
    GameObject& hinge = s.CreateObject("CabinDoorHinge", &cabin);
    hinge.transform().SetLocalPosition({-0.8f, -0.9f, -3.02f});
    kit::MeshObject(s, "CabinDoor", MeshBuilder::Box({1.6f, 3.2f, 0.12f}, {0.3f, 0.17f, 0.09f, 1.f}), {0.8f, 0.f, 0.f},
                    &hinge);
    for (int i = 0; i < 10; ++i) {
        const float x = (i % 2 ? 1.f : -1.f) * (10.f + 3.f * static_cast<float>(i));
        kit::MeshObject(s, "Tree", MeshBuilder::Cone(2.5f, 8.f, 7, {0.16f, 0.42f, 0.3f, 1.f}),
                        {x, 4.f, 22.f + 4.f * static_cast<float>(i % 4)});
    }

    // The lobby's own tune, faded out when the lobby is left.
    GameObject& logic = s.CreateObject("LobbyLogic");
    AudioSource& tune = logic.AddComponent<AudioSource>();
    tune.SetClip(SoundBank::Music("Coldline"));  // a stand-in until the piece is made
    tune.loop = true;
    tune.playOnAwake = true;
    tune.SetVolume(0.35f);
    SongFadeScript& fade = logic.AddComponent<SongFadeScript>();
    fade.sfx = &tune;
    fade.timeToFade = 0.8f;
    logic.AddComponent<FramerateCap>();
    LobbyManager& lobby = logic.AddComponent<LobbyManager>();
    // The first press of PLAY swaps it for GO; GO hides the lobby camera and starts the run.
    lobby.clickCount = 1;
    SceneLoader& loader = logic.AddComponent<SceneLoader>();
    loader.index = kRun;
    Ref<SceneLoader> l(&loader);
    Ref<SongFadeScript> fader(&fade);
    // Leaves the lobby for `index` after the loader's wait, the tune fading meanwhile (the cabin pressed in the
    // scene: its own fly-in shows the way).
    const auto leaveFor = [l, fader](int index) {
        if (fader) fader->FadeSong(-1);
        if (l) {
            l->ChangeIndex(index);
            l->StartLoadingScene();
        }
    };
    // The same behind the loading screen, which takes the lobby's presses from then on (the buttons).
    Ref<GameObject> loading(&BuildLoadingScreen(s));
    const auto leaveVia = [leaveFor, loading](int index) {
        if (loading) loading->SetActive(true);
        leaveFor(index);
    };

    GameObject& ui = kit::Canvas(s, "LobbyCanvas");
    Image& titleBack = kit::Panel(s, "TitleBanner", ui, {0.5f, 0.86f}, {560.f, 104.f}, kPanel);
    titleBack.sprite = "panel";
    kit::Label(s, "LobbyTitle", titleBack.gameObject(),
               {.anchor = {0.5f, 0.5f}, .size = {540.f, 96.f}, .text = "POWDERLINE", .fontSize = 72.f, .color = kIce})
        .raycastTarget = false;

    // The balances, top left.
    Image& balances = kit::Panel(s, "Balances", ui, {0.f, 1.f}, {340.f, 110.f}, kPanel, {24.f, -20.f});
    balances.sprite = "panel";
    GameObject& bal = balances.gameObject();
    kit::Label(s, "CoinsLabel", bal,
               {.anchor = {0.5f, 0.72f},
                .size = {150.f, 40.f},
                .text = "Coins",
                .fontSize = 28.f,
                .color = kGold,
                .offset = {-80.f, 0.f}})
        .raycastTarget = false;
    Text& coins = kit::Label(s, "CoinsText", bal,
                             {.anchor = {0.5f, 0.3f},
                              .size = {150.f, 46.f},
                              .text = "100",
                              .fontSize = 36.f,
                              .color = Color::white(),
                              .offset = {-80.f, 0.f}});
    kit::Label(s, "CrystalsLabel", bal,
               {.anchor = {0.5f, 0.72f},
                .size = {150.f, 40.f},
                .text = "Crystals",
                .fontSize = 28.f,
                .color = kCrystal,
                .offset = {80.f, 0.f}})
        .raycastTarget = false;
    Text& crystals = kit::Label(s, "CrystalsText", bal,
                                {.anchor = {0.5f, 0.3f},
                                 .size = {150.f, 46.f},
                                 .text = "2",
                                 .fontSize = 36.f,
                                 .color = Color::white(),
                                 .offset = {80.f, 0.f}});
    coins.raycastTarget = crystals.raycastTarget = false;

    // The lower row: Cabin, the play buttons (or the shop hint before any board was equipped), Shop. The row
    // slides away ("FadeOutButtons") when the cabin is pressed in the scene.
    GameObject& row = s.CreateObject("LobbyButtons", &ui);
    RectTransform& rowRect = row.AddComponent<RectTransform>();
    rowRect.Stretch();
    ClipPlayer& rowPlayer = row.AddComponent<ClipPlayer>();
    Ref<RectTransform> rowRef(&rowRect);
    AddFade(
        rowPlayer, "FadeOutButtons", 0.35f, Ref<Object>(&row),
        [rowRef](float y) {
            if (rowRef) rowRef->anchoredPosition.y = y;
        },
        0.f, -320.f);

    GameObject& playButtons = kit::UiObject(s, "PlayButtons", row, {0.5f, 0.18f}, {320.f, 90.f});
    Button& play = kit::TextButton(s, "PlayButton", playButtons, {0.5f, 0.5f}, {320.f, 90.f}, "PLAY", kAccent);
    Button& go = kit::TextButton(s, "PlayButton2", playButtons, {0.5f, 0.5f}, {320.f, 90.f}, "GO!", kAccent);
    Image& hint = kit::Panel(s, "LaunchHint", go.gameObject(), {0.5f, 1.f}, {460.f, 44.f}, kPanel, {0.f, 56.f});
    hint.sprite = "panel";
    hint.raycastTarget = false;
    kit::Label(s, "LaunchHintText", hint.gameObject(),
               {.anchor = {0.5f, 0.5f},
                .size = {450.f, 40.f},
                .text = "Swipe down to push off, hold to ride",
                .fontSize = 24.f,
                .color = Color::white()})
        .raycastTarget = false;
    go.gameObject().SetActive(false);
    lobby.lobbyCam = &lobbyCam;
    lobby.button = &play.gameObject();
    lobby.button2 = &go.gameObject();
    lobby.coinsText = &coins;
    lobby.crystalsText = &crystals;

    Image& info = kit::Panel(s, "ShopHint", row, {0.5f, 0.18f}, {340.f, 90.f}, kPanel);
    info.sprite = "panel";
    Text& infoText = kit::Label(s, "ShopHintText", info.gameObject(),
                                {.anchor = {0.5f, 0.5f},
                                 .size = {320.f, 84.f},
                                 .text = "Get your first board in the Shop",
                                 .fontSize = 28.f,
                                 .color = kGold});
    infoText.raycastTarget = false;
    // The hint is a way to the shop as well.
    info.gameObject().AddComponent<Button>().onClick.AddListener([leaveVia] { leaveVia(kShop); });
    // As authored the play buttons show and the hint does not; BoardCheck decides when the lobby starts.
    info.gameObject().SetActive(false);
    BoardCheck& boards = logic.AddComponent<BoardCheck>();
    boards.info = &info.gameObject();
    boards.buttons = &playButtons;

    Button& cabinButton =
        kit::TextButton(s, "CabinButton", row, {0.5f, 0.18f}, {220.f, 70.f}, "Cabin", kPanel, {-310.f, 0.f});
    cabinButton.onClick.AddListener([leaveVia] { leaveVia(kCabin); });
    Button& shopButton =
        kit::TextButton(s, "ShopButton", row, {0.5f, 0.18f}, {220.f, 70.f}, "Shop", kPanel, {310.f, 0.f});
    shopButton.onClick.AddListener([leaveVia] { leaveVia(kShop); });
    Button& tutorialButton =
        kit::TextButton(s, "TutorialButton", row, {0.5f, 0.18f}, {220.f, 46.f}, "How to ride", kPanel, {0.f, -88.f});
    tutorialButton.onClick.AddListener([l] {
        if (l) l->StartLoadingScene2(kTutorial);
    });

    BuildFreeCoinsOffer(s, ui, 50.f, &coins, {1.f, 0.5f}, {-160.f, 40.f});

    // The day banner: shown on the first lobby of a new day, gone (with its object) on the same day.
    Image& banner = kit::Panel(s, "DayBanner", ui, {0.5f, 0.62f}, {420.f, 90.f}, kPanel);
    banner.sprite = "panel";
    banner.raycastTarget = false;  // a notice only: the cabin behind it stays pressable
    Text& dayText =
        kit::Label(s, "DayText", banner.gameObject(),
                   {.anchor = {0.5f, 0.5f}, .size = {400.f, 80.f}, .text = "", .fontSize = 52.f, .color = kGold});
    dayText.raycastTarget = false;
    DayManager& days = banner.gameObject().AddComponent<DayManager>();
    days.dayText = &dayText;
    days.cycle = &cycle;
    days.OnEvent = &logic.AddComponent<EventTab>();
    banner.gameObject().AddComponent<BannerTimer>();

    // The settings screen: modal, over every other canvas of the lobby.
    Button& settingsButton =
        kit::TextButton(s, "SettingsButton", ui, {1.f, 1.f}, {200.f, 60.f}, "Settings", kPanel, {-24.f, -20.f});
    BuildSettingsScreen(s, &settingsButton.gameObject());

    // The cabin itself is pressable: the door swings open, the buttons slide away, the camera flies to the
    // door and the cabin scene follows.
    GameObject& entrance = s.CreateObject("CabinEntrance");
    entrance.transform().SetPosition({0.f, 2.5f, 14.6f});
    entrance.AddComponent<BoxCollider>().SetSize({8.f, 5.f, 0.6f});
    entrance.AddComponent<Pressable>();
    ClipPlayer& door = hinge.AddComponent<ClipPlayer>();
    AnimationClip swing("CabinDoorOpen", 0.4f, false);
    swing.AddCurve("", AnimProperty::LocalEulerY, {{0.f, 0.f}, {0.4f, -100.f}});
    door.AddClip(std::move(swing));
    ClickEventRegister& click = entrance.AddComponent<ClickEventRegister>();
    click.anim = &door;
    click.anim2 = &rowPlayer;
    click.cam = &lobbyCam;
    click.OnClick.AddListener([leaveFor] { leaveFor(kCabin); });

    Ref<LobbyManager> lm(&lobby);
    play.onClick.AddListener(Bind(lm, &LobbyManager::OnClickPlay));
    auto going = std::make_shared<bool>(false);
    go.onClick.AddListener([lm, leaveVia, going] {
        if (*going) return;  // the run is already on its way
        *going = true;
        if (lm) lm->OnClickPlay();
        leaveVia(kRun);
    });
}

}  // namespace pl::scenes
