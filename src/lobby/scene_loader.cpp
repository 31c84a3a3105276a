/*
 * Loads by index directly or through a waiting routine; a ChangeIndex during the wait still
 * decides which scene loads.
 */
#include "lobby/scene_loader.h"

#include "platform/core/engine.h"

namespace pl {

void SceneLoader::StartLoadingScene() { StartRoutine(StartLoad()); }

Routine SceneLoader::StartLoad() {
    co_await Wait(0.5);
    SceneManager::LoadScene(index);
}

void SceneLoader::StartLoadingScene2(int index2) { SceneManager::LoadScene(index2); }

}  // namespace pl
