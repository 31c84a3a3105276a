#pragma once
// UI: the facade that game code, scripted runs and the host use to reach the UI system (see ui_system.h for
// how presses are routed).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"

namespace pl {

class TextInput;
class UIElement;

class UI {
public:
    // Presses the top-most active, interactable control or event trigger on an object named `objectName`, as a
    // tap at the centre of its rect would (press, then release). False when there is none.
    static bool Press(const std::string& objectName);
    // Names of the objects that Press would find, top-most first.
    [[nodiscard]] static std::vector<std::string> Pressables();

    // True in the frame in which the pointer went down when the UI took that press (it hit a UI element).
    // A scene-object press router skips such presses, or subscribes to OnUnconsumedPress instead.
    [[nodiscard]] static bool ConsumedPressThisFrame();
    // Raised in frame step 1 with the position of each press that no UI element took.
    [[nodiscard]] static Event<Vector2>& OnUnconsumedPress();
    // The top-most UI element that catches the pointer at a screen position (null: none).
    [[nodiscard]] static UIElement* Raycast(const Vector2& position);

    // Text entry for the focused input (no-ops without one); hosts call these with typed text.
    [[nodiscard]] static TextInput* FocusedInput();
    static void TypeText(std::string_view typed);
    static void Backspace();
    static void Submit();
};

}  // namespace pl
