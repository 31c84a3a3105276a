#pragma once
#include "platform/core/engine.h"

namespace pl::scenes {

// Registers every scene of the game under its build index.
void RegisterScenes(Engine& engine);

} // namespace pl::scenes
