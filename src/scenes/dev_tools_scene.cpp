// The developers' scene (build index 6, opened only with its index, e.g. `--scene 6`): two tools, each on an
// object that is switched on when its button is pressed, so that the tool runs as its object starts; then the
// lobby follows.
//  - "WipeSavesButton": DevToolsScript deletes every saved value (the lobby then gives the first-start gift).
//  - "NewDayButton": SaveNewDayScript moves the saved day on by one (the lobby then shows the day banner).
#include <memory>

#include "daycycle/save_new_day_script.h"
#include "lobby/dev_tools_script.h"
#include "lobby/scene_loader.h"
#include "scenes/common.h"
#include "scenes/kit.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl::scenes {
namespace {

const Color kPanel{0.08f, 0.12f, 0.22f, 0.96f};
const Color kDanger{0.62f, 0.12f, 0.1f, 1.f};
const Color kButton{0.22f, 0.3f, 0.46f, 1.f};

}  // namespace

void BuildDevToolsScene(Scene& s) {
    ApplyWinterLook();
    AddAudioService(s);
    kit::MainCamera(s, {0.f, 5.f, -10.f}, {10.f, 0.f, 0.f}, {0.2f, 0.22f, 0.28f, 1.f});

    GameObject& logic = s.CreateObject("DevToolsLogic");
    SceneLoader& loader = logic.AddComponent<SceneLoader>();
    loader.index = kLobby;
    GameObject& wipe = s.CreateObject("WipeSaves");
    wipe.AddComponent<DevToolsScript>();
    wipe.SetActive(false);
    GameObject& newDay = s.CreateObject("NewDay");
    newDay.AddComponent<SaveNewDayScript>();
    newDay.SetActive(false);

    GameObject& ui = kit::Canvas(s, "DevToolsCanvas");
    Image& panel = kit::Panel(s, "DevToolsPanel", ui, {0.5f, 0.5f}, {620.f, 380.f}, kPanel);
    panel.sprite = "panel";
    GameObject& p = panel.gameObject();
    kit::Label(s, "DevToolsTitle", p,
               {.anchor = {0.5f, 0.85f}, .size = {580.f, 56.f}, .text = "Developer tools", .fontSize = 40.f})
        .raycastTarget = false;
    kit::Label(s, "DevToolsNote", p,
               {.anchor = {0.5f, 0.67f},
                .size = {580.f, 40.f},
                .text = "Each tool goes on to the lobby.",
                .fontSize = 24.f,
                .color = {0.8f, 0.85f, 0.95f, 1.f}})
        .raycastTarget = false;
    Button& wipeButton =
        kit::TextButton(s, "WipeSavesButton", p, {0.5f, 0.42f}, {420.f, 70.f}, "Wipe all saves", kDanger);
    Button& dayButton = kit::TextButton(s, "NewDayButton", p, {0.5f, 0.12f}, {420.f, 70.f}, "Next day", kButton);

    Ref<SceneLoader> l(&loader);
    Ref<GameObject> wipeRef(&wipe), dayRef(&newDay);
    auto used = std::make_shared<bool>(false);
    wipeButton.onClick.AddListener([l, wipeRef, used] {
        if (*used) return;
        *used = true;
        if (wipeRef) wipeRef->SetActive(true);
        if (l) l->StartLoadingScene();
    });
    dayButton.onClick.AddListener([l, dayRef, used] {
        if (*used) return;
        *used = true;
        if (dayRef) dayRef->SetActive(true);
        if (l) l->StartLoadingScene();
    });
}

}  // namespace pl::scenes
