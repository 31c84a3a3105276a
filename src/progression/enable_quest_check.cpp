/*
 * Switches two optional objects to opposite states from one saved flag, read once at start.
 */
#include "progression/enable_quest_check.h"

#include "platform/store/save_store.h"

namespace pl {

void EnableQuestCheck::Start() {
    const bool found = Saves::LoadBool("ElderFound");
    if (infoText) infoText->SetActive(!found);
    if (quests) quests->SetActive(found);
}

}  // namespace pl
