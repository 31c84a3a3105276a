/*
 * Start reads each balance from the store or seeds its key, treating the two currencies
 * independently. OnClickPlay then steps through the play button's stages, with clickCount as the
 * only state between presses.
 */
#include "lobby/lobby_manager.h"

#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/store/save_store.h"

namespace pl {

void LobbyManager::Start() {
    if (Saves::HasKey("Coins")) {
        coins = Saves::LoadFloat("Coins");
        if (coinsText) coinsText->text = FormatWhole(coins);
    } else {
        Saves::SaveFloat("Coins", 100.f);
    }
    if (Saves::HasKey("Crystals")) {
        crystals = Saves::LoadFloat("Crystals");
        if (crystalsText) crystalsText->text = FormatWhole(crystals);
    } else {
        Saves::SaveFloat("Crystals", 2.f);
    }
    if (lobbyCam) lobbyCam->SetActive(true);
}

void LobbyManager::OnClickPlay() {
    // From 0, the first press makes the count 1 and turns the camera off; the second finds 1,
    // makes it 2 and swaps the buttons; a third makes it 3 and takes the camera branch again.
    if (clickCount == 1) {
        clickCount = 2;
        if (button) button->SetActive(false);
        if (button2) button2->SetActive(true);
    } else {
        ++clickCount;
        if (lobbyCam) lobbyCam->SetActive(false);
    }
}

}  // namespace pl
