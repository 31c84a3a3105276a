#pragma once
// TextInput: an editable one-line text. A press focuses it (while interactable); the host then feeds typed
// characters through UI::TypeText / UI::Backspace / UI::Submit, which reach the focused input. Setting the
// text from code (SetText) cuts it to characterLimit characters (code points; 0 = no limit) and raises
// onValueChanged with the new text when it changed. Editing ends on Submit or on a press anywhere else, which
// raise onEndEdit with the text (once per focus); disabling or deactivating the input drops the focus
// without raising it.
//
// `textComponent`, when set, shows the text as typed (its `text` is kept equal to this input's text and its
// richText is switched off, so markup in it is drawn, not applied); `placeholder`, when set, is enabled exactly
// while the text is empty. `characterFilter`, when set, keeps a typed character (code point) only when it
// answers true; text set from code is not filtered.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/value_event.h"

namespace pl {

class TextInput : public Selectable {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    std::function<bool(char32_t)> characterFilter;
    ValueEvent<std::string> onValueChanged;
    ValueEvent<std::string> onEndEdit;

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string_view t);
    void SetTextWithoutNotify(std::string_view t);

    // Typed input: control characters and those the filter refuses are dropped; the limit holds.
    void AppendText(std::string_view typed);
    // Removes the last character (code point).
    void Backspace();

    [[nodiscard]] bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends editing (raises onEndEdit) if focused.
    void DeactivateInputField();

    void OnPress(const Vector2& position) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(std::string t, bool notify);
    void UpdateVisuals() const;

    std::string text_;
    bool focused_ = false;
};

}  // namespace pl
