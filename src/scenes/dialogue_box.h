#pragma once
// A dialogue box for a screen canvas: a rounded panel near the bottom of the screen with the speaker's name,
// the typed text (DialogueSystem on the panel, its `box` the panel itself) and a "Next" button; a press on the
// panel or on the button calls NextLine. Each typed character plays "DialogueBlip" on the panel's own source.
// Objects: `name` (the panel), name + "Speaker", name + "Text", name + "NextButton".
// The box starts typing the first time its panel is active: build it under an inactive object, or inactive,
// and switch it on when the conversation begins. OnStart and OnFinish are the caller's to bind.
#include <string>

#include "platform/core/scene.h"
#include "scenes/dialogue_table.h"

namespace pl {
class DialogueSystem;
}

namespace pl::scenes {

DialogueSystem& BuildDialogueBox(Scene& s, GameObject& canvas, const std::string& name, const DialogueLines& lines);

}  // namespace pl::scenes
