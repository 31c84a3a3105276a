/*
 * Forwards static calls to the UISystem. Queries use Find() and answer false, null or an empty
 * list when there is no system, while text entry goes through FocusedInput() and does nothing
 * without a focused input.
 */
#include "platform/ui/ui.h"

#include "platform/input/pointer.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_system.h"

namespace pl {

bool UI::Press(const std::string& objectName) {
    UISystem* s = UISystem::Find();
    return s && s->Press(objectName);
}

std::vector<std::string> UI::Pressables() {
    UISystem* s = UISystem::Find();
    return s ? s->Pressables() : std::vector<std::string>{};
}

GameObject* UI::PressTarget(const Vector2& position) {
    const UISystem* s = UISystem::Find();
    return s ? s->PressTarget(position) : nullptr;
}

bool UI::Reachable(const GameObject& go) {
    const UISystem* s = UISystem::Find();
    return s && s->Reachable(go);
}

bool UI::ConsumedPressThisFrame() {
    const UISystem* s = UISystem::Find();
    // The consumed flag counts only while Pointer::down() holds, so an earlier press is not
    // reported again in later frames.
    return s && Pointer::down() && s->lastPressConsumed();
}

// A reference must be returned, so this uses Get() and has no null case.
Event<Vector2>& UI::OnUnconsumedPress() { return UISystem::Get().OnUnconsumedPress(); }

UIElement* UI::Raycast(const Vector2& position) {
    const UISystem* s = UISystem::Find();
    return s ? s->Raycast(position) : nullptr;
}

TextInput* UI::FocusedInput() {
    const UISystem* s = UISystem::Find();
    return s ? s->focused() : nullptr;
}

void UI::TypeText(std::string_view typed) {
    if (TextInput* t = FocusedInput()) t->AppendText(typed);
}

void UI::Backspace() {
    if (TextInput* t = FocusedInput()) t->Backspace();
}

void UI::Submit() {
    if (TextInput* t = FocusedInput()) t->DeactivateInputField();
}

}  // namespace pl

namespace pl {
void UI::Cancel() {
    // Same path as Submit: the typed text stays and is not rolled back.
    if (TextInput* t = FocusedInput()) t->DeactivateInputField();
}
}  // namespace pl
