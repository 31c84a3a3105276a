// The intro: the title, a tap to start, and the player's name asked once before the lobby; right after that
// first name the tutorial run is offered (once: a player with a name never sees the offer again).
#include "lobby/enter_lobby_script.h"
#include "lobby/framerate_cap.h"
#include "lobby/name_input_script.h"
#include "lobby/scene_loader.h"
#include "online/remote_config_manager.h"
#include "platform/core/event.h"
#include "platform/render/mesh_builder.h"
#include "platform/services/leaderboard_client.h"
#include "platform/ui/text_input.h"
#include "progression/rewarded_ads_button.h"
#include "scenes/ads_pieces.h"
#include "scenes/common.h"
#include "scenes/kit.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl::scenes {
namespace {

const Color kPanel{0.08f, 0.12f, 0.22f, 0.94f};
const Color kIce{0.9f, 0.96f, 1.f, 1.f};

// A quiet snowy backdrop: a slope, a few trees.
void Backdrop(Scene& s) {
    GameObject& slope = kit::MeshObject(s, "Slope", MeshBuilder::Box({200.f, 2.f, 300.f}, {0.93f, 0.96f, 1.f, 1.f}),
                                        {0.f, -1.f, 120.f});
    slope.transform().SetRotation(Euler(10.f, 0.f, 0.f));
    for (int i = 0; i < 14; ++i) {
        // Even trees go to -x and odd ones to +x, between 14 and 42 units out, which keeps the
        // middle of the view open. Tree 3, for example, stands at x = 14 + 7 * 3 = 35 and z = 30 +
        // 14 * 3 = 72.
        const float x = (i % 2 ? 1.f : -1.f) * (14.f + 7.f * static_cast<float>(i % 5));
        const float z = 30.f + 14.f * static_cast<float>(i);
        GameObject& tree = kit::MeshObject(s, "Tree", MeshBuilder::Cone(3.f, 9.f, 7, {0.16f, 0.42f, 0.3f, 1.f}),
                                           {x, 4.5f - z * 0.176f, z});
        (void)tree;
    }
}

}  // namespace

void BuildIntroScene(Scene& s) {
    ApplyWinterLook();
    AddAudioService(s);
    AddDayCycle(s, AddSun(s), 0.f);
    kit::MainCamera(s, {0.f, 8.f, -10.f}, {12.f, 0.f, 0.f}, {0.62f, 0.78f, 0.93f, 1.f});
    Backdrop(s);

    GameObject& ui = kit::Canvas(s, "IntroCanvas");
    // Every text stands on a nearly opaque panel, so that it reads over the sky at every hour.
    Image& titleBack = kit::Panel(s, "TitleBanner", ui, {0.5f, 0.7f}, {780.f, 150.f}, kPanel);
    titleBack.sprite = "panel";
    kit::Label(s, "Title", titleBack.gameObject(),
               {.anchor = {0.5f, 0.5f}, .size = {760.f, 140.f}, .text = "POWDERLINE", .fontSize = 110.f, .color = kIce})
        .raycastTarget = false;
    // One pill under the title shows the intro's state: the version check, the tap to start, or an outdated
    // version.
    Image& pill = kit::Panel(s, "StatusPill", ui, {0.5f, 0.3f}, {760.f, 72.f}, kPanel);
    pill.sprite = "panel";
    pill.raycastTarget = false;
    Text& tap = kit::Label(s, "TapToStart", pill.gameObject(),
                           {.anchor = {0.5f, 0.5f},
                            .size = {740.f, 64.f},
                            .text = "Tap to start",
                            .fontSize = 40.f,
                            .color = Color::white()});
    tap.raycastTarget = false;

    Text& checking = kit::Label(s, "CheckingVersion", pill.gameObject(),
                                {.anchor = {0.5f, 0.5f},
                                 .size = {740.f, 64.f},
                                 .text = "Checking version...",
                                 .fontSize = 32.f,
                                 .color = Color::white()});
    checking.raycastTarget = false;
    checking.gameObject().SetActive(false);
    Text& outdated = kit::Label(s, "UpdateRequired", pill.gameObject(),
                                {.anchor = {0.5f, 0.5f},
                                 .size = {740.f, 64.f},
                                 .text = "A new version is out: please update to play.",
                                 .fontSize = 30.f,
                                 .color = {1.f, 0.62f, 0.5f, 1.f}});
    outdated.raycastTarget = false;
    outdated.gameObject().SetActive(false);

    GameObject& logic = s.CreateObject("IntroLogic");
    logic.AddComponent<FramerateCap>();
    SceneLoader& loader = logic.AddComponent<SceneLoader>();
    loader.index = kLobby;
    EnterLobbyScript& intro = logic.AddComponent<EnterLobbyScript>();
    NameInputScript& names = logic.AddComponent<NameInputScript>();

    // The name panel, shown only when no name is saved yet.
    Image& panel = kit::Panel(s, "NamePanel", ui, {0.5f, 0.2f}, {640.f, 300.f}, kPanel);
    GameObject& namePanel = panel.gameObject();
    kit::Label(
        s, "NamePrompt", namePanel,
        {.anchor = {0.5f, 0.82f}, .size = {600.f, 50.f}, .text = "Your name for the leaderboard", .fontSize = 32.f});
    Image& field = kit::Panel(s, "NameField", namePanel, {0.5f, 0.52f}, {520.f, 64.f}, {1.f, 1.f, 1.f, 0.95f});
    Text& typed = kit::Label(s, "NameText", field.gameObject(),
                             {.anchor = {0.5f, 0.5f},
                              .size = {500.f, 60.f},
                              .text = "",
                              .fontSize = 34.f,
                              .color = {0.1f, 0.1f, 0.15f, 1.f}});
    typed.raycastTarget = false;
    TextInput& input = field.gameObject().AddComponent<TextInput>();
    input.textComponent = &typed;
    input.characterLimit = 24;
    // Only characters the leaderboard service takes in a name: a name it refused would keep the runs off the board.
    input.characterFilter = &LeaderboardClient::IsNameCharacter;
    Button& ok = kit::TextButton(s, "ConfirmNameButton", namePanel, {0.5f, 0.18f}, {220.f, 60.f}, "OK",
                                 {0.76f, 0.27f, 0.04f, 1.f});
    namePanel.SetActive(false);
    names.nameInput = &typed;

    // The tutorial offer, shown in the name panel's place once the first name is saved.
    Image& offerImg = kit::Panel(s, "TutorialOffer", ui, {0.5f, 0.2f}, {640.f, 300.f}, kPanel);
    GameObject& offer = offerImg.gameObject();
    kit::Label(s, "TutorialOfferText", offer,
               {.anchor = {0.5f, 0.75f},
                .size = {600.f, 100.f},
                .text = "New on the slope?\nLearn the moves first.",
                .fontSize = 32.f});
    Button& learn = kit::TextButton(s, "TutorialOfferButton", offer, {0.5f, 0.22f}, {260.f, 60.f}, "Tutorial",
                                    {0.76f, 0.27f, 0.04f, 1.f}, {-150.f, 0.f});
    Button& skip = kit::TextButton(s, "SkipTutorialButton", offer, {0.5f, 0.22f}, {260.f, 60.f}, "Skip",
                                   {0.25f, 0.3f, 0.42f, 1.f}, {150.f, 0.f});
    offer.SetActive(false);

    // The advertisement service starts here, once per process, and loads the rewarded unit.
    AddAdsInitializer(s, &logic.AddComponent<RewardedAdsButton>(), nullptr);

    // The version gate: while it checks, the tap to start is hidden and the intro tap disabled.
    RemoteConfigManager& gate = logic.AddComponent<RemoteConfigManager>();
    gate.startScript = &intro;
    gate.startBttn = &tap.gameObject();
    gate.checkText = &checking.gameObject();
    Ref<GameObject> tapObj(&tap.gameObject()), checkObj(&checking.gameObject()), outObj(&outdated.gameObject());
    Ref<EnterLobbyScript> introRef(&intro);
    gate.OnUptodate.AddListener([tapObj, checkObj, introRef] {
        if (tapObj) tapObj->SetActive(true);
        if (checkObj) checkObj->SetActive(false);
        if (introRef) introRef->SetEnabled(true);
    });
    gate.OnOutdated.AddListener([checkObj, outObj] {
        if (checkObj) checkObj->SetActive(false);
        if (outObj) outObj->SetActive(true);
    });

    Ref<SceneLoader> l(&loader);
    Ref<NameInputScript> n(&names);
    Ref<GameObject> p(&namePanel);
    Ref<TextInput> in(&input);
    Ref<GameObject> status(&pill.gameObject());
    intro.onIntroOver.AddListener(Bind(n, &NameInputScript::CheckName));
    names.OnHasName.AddListener(Bind(l, &SceneLoader::StartLoadingScene));
    names.OnNeedName.AddListener([p, in, status] {
        if (status) status->SetActive(false);
        if (p) p->SetActive(true);
        if (in) in->ActivateInputField();
    });
    Ref<GameObject> offerRef(&offer);
    names.OnNameConfirm.AddListener([p, offerRef] {
        if (p) p->SetActive(false);
        if (offerRef) offerRef->SetActive(true);
    });
    learn.onClick.AddListener([l, offerRef] {
        if (offerRef) offerRef->SetActive(false);
        if (l) l->StartLoadingScene2(kTutorial);
    });
    skip.onClick.AddListener([l, offerRef] {
        if (offerRef) offerRef->SetActive(false);
        if (l) l->StartLoadingScene();
    });
    ok.onClick.AddListener(Bind(n, &NameInputScript::ConfirmName));
}

}  // namespace pl::scenes
