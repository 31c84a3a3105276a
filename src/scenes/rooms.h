#pragma once
// Builders of the meta-game's scenes and of the pieces they share: the cabin (furnishings, the quest board,
// the reward bag and the elder's room) and the shop.
#include "platform/core/scene.h"

namespace pl::scenes {

void BuildCabinScene(Scene& s);
void BuildShopScene(Scene& s);
// The quest board with its reward bag, placed under `parent` in the cabin. Its two dialogue boxes, the elder's
// "questsDrawn" lines ("NewQuestsBox") and "questClaimed" lines ("QuestClaimedBox") of the dialogue table, sit at
// the bottom of `dialogueParent` (a UI object filling the screen), or of the board's own rect without one.
void BuildQuestBoard(Scene& s, GameObject& parent, GameObject* dialogueParent = nullptr);
// The elder's room of the cabin, placed under `parent`.
void BuildElderRoom(Scene& s, GameObject& parent);

}  // namespace pl::scenes
