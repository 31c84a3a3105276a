#pragma once
// Writes through scene references that may be empty: a field the scene data left unwired shows nothing, and the
// game goes on. One place for what several components did each in its own file.
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace pl {

// Sets the text of `text`, if it is set and still exists.
inline void SetText(const Ref<Text>& text, std::string_view value) {
    if (text) text->text = value;
}

// Activates or deactivates `go`, if it is set and still exists.
inline void SetShown(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace pl
