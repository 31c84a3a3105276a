// The lobby: the balances, the first-start gift and the play button into the run.
#include "lobby/lobby_manager.h"
#include "lobby/scene_loader.h"
#include "platform/render/mesh_builder.h"
#include "scenes/common.h"
#include "scenes/kit.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl::scenes {

void BuildLobbyScene(Scene& s) {
    ApplyWinterLook();
    AddAudioService(s);
    AddSun(s, {35.f, 140.f, 0.f});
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
    LobbyManager& lobby = logic.AddComponent<LobbyManager>();
    SceneLoader& loader = logic.AddComponent<SceneLoader>();
    loader.index = kRun;
    Button& play = kit::TextButton(s, "PlayButton", ui, {0.5f, 0.18f}, {320.f, 90.f}, "PLAY",
                                   {0.95f, 0.45f, 0.15f, 1.f});
    lobby.lobbyCam = &cam;
    lobby.button = &play.gameObject();
    lobby.coinsText = &coins;
    lobby.crystalsText = &crystals;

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
