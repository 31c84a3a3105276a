#pragma once
// The run's progression pieces: the level bar beside the results card, and the equipped board's model under
// the rider.
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {

// Call after BuildRider and BuildResults.
//  - The rider's "Board" child shows the equipped board: one hidden model per board of the board table under
//    it, one shown by an EquipBoardsManager when the run starts; the plain board mesh is switched off.
//  - The level panel ("LevelPanel") sits to the left of parts.resultsPanel and starts with it: its entrance
//    clip ends by calling LevelManager::StartUpdate, so the run's distance fills the bar as soon as the results
//    are shown. The results' "ContinueButton" (when present) is the panel's `options`: hidden until the level
//    and progress are saved. Without a results panel only the board is dressed (logged).
void BuildLevelBar(Scene& s, RunParts& parts);

}  // namespace pl::scenes::run
