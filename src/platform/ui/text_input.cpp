/*
 * Every text change, typed or from code, goes through Set, which applies the limit, stores the
 * text, refreshes the linked components and only then raises onValueChanged, so listeners see
 * matching state. Focus is held in focused_ and passed on to UISystem as it changes.
 */
#include "platform/ui/text_input.h"

#include "platform/ui/font_metrics.h"
#include "platform/ui/ui_system.h"

namespace pl {
namespace {
bool Continuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

// Cuts `s` after `limit` code points (0: no limit).
std::string Limit(std::string s, int limit) {
    if (limit <= 0) return s;
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (Continuation(static_cast<unsigned char>(s[i]))) continue;
        // Cuts only where a character starts: with limit 2, "aéb" (4 bytes) stops at i = 3 and
        // keeps "aé".
        if (count == limit) {
            s.resize(i);
            break;
        }
        ++count;
    }
    return s;
}
}  // namespace

void TextInput::Set(std::string t, bool notify) {
    t = Limit(std::move(t), characterLimit);
    // Compared after the cut, so typing into a full field raises no event.
    if (t == text_) {
        UpdateVisuals();
        return;
    }
    text_ = std::move(t);
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(text_);
}

void TextInput::SetText(std::string_view t) { Set(std::string(t), true); }

void TextInput::SetTextWithoutNotify(std::string_view t) { Set(std::string(t), false); }

void TextInput::AppendText(std::string_view typed) {
    std::string add;
    if (characterFilter) {
        for (const char32_t cp : DecodeUtf8(typed))
            if (cp >= 0x20u && cp != 0x7Fu && characterFilter(cp)) AppendUtf8(add, cp);
    } else {
        // Bytes of multi-byte characters are 0x80 or more; without the unsigned cast they would be
        // dropped as control characters where char is signed.
        for (char c : typed)
            if (static_cast<unsigned char>(c) >= 0x20u && c != 0x7F) add += c;
    }
    if (add.empty()) return;
    Set(text_ + add, true);
}

void TextInput::Backspace() {
    if (text_.empty()) return;
    // Steps back to the last character's first byte: for "aé" (3 bytes) end goes from 2 to 1,
    // leaving "a".
    std::size_t end = text_.size() - 1;
    while (end > 0 && Continuation(static_cast<unsigned char>(text_[end]))) --end;
    Set(text_.substr(0, end), true);
}

void TextInput::ActivateInputField() {
    if (!isActiveAndEnabled() || !interactable || focused_) return;
    UISystem::Get().Focus(this);
    focused_ = true;
}

void TextInput::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the calls below, so a listener that calls back in returns at once and
    // onEndEdit is not raised twice.
    focused_ = false;
    if (UISystem* s = UISystem::Find()) s->Unfocus(*this);
    onEndEdit.Invoke(text_);
}

void TextInput::OnPress(const Vector2&) { ActivateInputField(); }

void TextInput::UpdateVisuals() const {
    if (textComponent) {
        textComponent->richText = false;
        textComponent->text = text_;
    }
    if (placeholder) placeholder->SetEnabled(text_.empty());
}

void TextInput::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void TextInput::OnDisable() {
    // Silently: the object may be going away with its scene, and onEndEdit's listeners with it.
    if (focused_) {
        focused_ = false;
        if (UISystem* s = UISystem::Find()) s->Unfocus(*this);
    }
    Selectable::OnDisable();
}

}  // namespace pl
