/*
 * Switches both panels off, then one on by whether the save key exists; the stored value is not
 * read.
 */
#include "progression/board_check.h"

#include "platform/store/save_store.h"

namespace pl {

void BoardCheck::Start() {
    if (info) info->SetActive(false);
    if (buttons) buttons->SetActive(false);
    if (Saves::HasKey("EquippedBoardId")) {
        if (buttons) buttons->SetActive(true);
    } else if (info) {
        info->SetActive(true);
    }
}

}  // namespace pl
