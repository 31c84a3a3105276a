#pragma once
#include "platform/core/engine.h"

namespace pl::scenes {

// Registers every scene of the game under its build index.
void RegisterScenes(Engine& engine);

void BuildIntroScene(Scene& s);
void BuildLobbyScene(Scene& s);
// The developers' scene: reached only by its build index, never by a button.
void BuildDevToolsScene(Scene& s);

}  // namespace pl::scenes
