#pragma once
// Build indices of the game's scenes; scripts, tests and the scene loader name scenes by these numbers.
namespace pl::scenes {

enum SceneIndex : int { kIntro = 0, kLobby = 1, kRun = 2, kCabin = 3, kShop = 4, kTutorial = 5, kDevTools = 6 };

}  // namespace pl::scenes
