#include "scenes/scenes.h"

#include "scenes/scene_index.h"

namespace pl::scenes {

void RegisterScenes(Engine& engine) {
    // Scenes whose content is not built yet are registered empty, so that build indices stay fixed.
    engine.RegisterScene(kIntro, "Intro", [](Scene&) {});
    engine.RegisterScene(kLobby, "Lobby", [](Scene&) {});
    engine.RegisterScene(kRun, "Run", [](Scene&) {});
    engine.RegisterScene(kCabin, "Cabin", [](Scene&) {});
    engine.RegisterScene(kShop, "Shop", [](Scene&) {});
    engine.RegisterScene(kTutorial, "Tutorial", [](Scene&) {});
}

} // namespace pl::scenes
