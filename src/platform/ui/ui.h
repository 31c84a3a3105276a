#pragma once
// UI: the facade that game code, scripted runs and the host use to reach the UI system (see ui_system.h for
// how presses are routed).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"

namespace pl {

class GameObject;
class TextInput;
class UIElement;

class UI {
public:
    // Presses the top-most active, interactable control or event trigger on an object named `objectName`, as a
    // tap at the centre of its rect would (press, then release). False when there is none.
    static bool Press(const std::string& objectName);
    // Names of the objects that Press would find and that a tap at their rect's centre reaches (nothing drawn
    // over them takes it), top-most first.
    [[nodiscard]] static std::vector<std::string> Pressables();
    // The object a press at a screen position is delivered to by the UI (null: the UI would not take it).
    [[nodiscard]] static GameObject* PressTarget(const Vector2& position);
    // Whether a tap at the centre of the object's rect reaches the object (see UISystem::Reachable).
    [[nodiscard]] static bool Reachable(const GameObject& go);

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
    // The escape key: the focused input loses the focus (its onEndEdit hears the text, as after any end of
    // editing; there is no separate cancel).
    static void Cancel();
};

}  // namespace pl
