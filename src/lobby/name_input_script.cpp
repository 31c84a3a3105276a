/*
 * Branches on whether the key exists, not on its content, so a confirmed empty name still counts
 * as having one.
 */
#include "lobby/name_input_script.h"

#include "platform/store/save_store.h"

namespace pl {

void NameInputScript::CheckName() {
    if (Saves::HasKey("Name"))
        OnHasName.Invoke();
    else
        OnNeedName.Invoke();
}

void NameInputScript::ConfirmName() {
    Saves::SaveString("Name", nameInput ? nameInput->text : std::string());
    OnNameConfirm.Invoke();
}

}  // namespace pl
