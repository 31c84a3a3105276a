#include "scenes/scenes.h"

#include "scenes/rooms.h"
#include "scenes/run/run_parts.h"
#include "scenes/scene_index.h"

namespace pl::scenes {

void RegisterScenes(Engine& engine) {
    // One builder per build index (scene_index.h); scripts, reports and tests name the scenes by these indices.
    engine.RegisterScene(kIntro, "Intro", BuildIntroScene);
    engine.RegisterScene(kLobby, "Lobby", BuildLobbyScene);
    engine.RegisterScene(kRun, "Run", [](Scene& s) { run::BuildRunScene(s, false); });
    engine.RegisterScene(kCabin, "Cabin", BuildCabinScene);
    engine.RegisterScene(kShop, "Shop", BuildShopScene);
    engine.RegisterScene(kTutorial, "Tutorial", [](Scene& s) { run::BuildRunScene(s, true); });
    engine.RegisterScene(kDevTools, "DevTools", BuildDevToolsScene);
}

}  // namespace pl::scenes
