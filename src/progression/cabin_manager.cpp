/*
 * Restores the cabin from the save, then sells its furnishings one row at a time. `nextItem`
 * drives everything: it picks the row on offer, says how many furnishings to show again at the
 * start, and marks completion when it reaches kItemCount. BuyItem writes each change to the save
 * at once, and CheckCompletion then moves the texts on to the next row.
 */
#include "progression/cabin_manager.h"

#include <algorithm>
#include <string>

#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui_helpers.h"

namespace pl {

void CabinManager::Start() {
    elderFound = Saves::LoadBool("ElderFound");
    if (!Saves::HasKey("ElderFound")) Saves::SaveBool("ElderFound", false);

    GoToYourRoom();

    if (Saves::HasKey("CabinOneProgress")) {
        nextItem = Saves::LoadInt("CabinOneProgress");
        // With a saved count of 3, rows 0 to 2 are shown again. The first missing row ends the
        // loop, so a count beyond the table cannot run on.
        for (int i = 0; i < nextItem; ++i) {
            Items* row = Row(i);
            if (!row) break;
            SetShown(row->item, true);
        }
    } else {
        nextItem = 0;
    }

    if (Saves::HasKey("ScoreBoost")) {
        boostValue = Saves::LoadFloat("ScoreBoost");
    } else {
        boostValue = 1.f;
        Saves::SaveFloat("ScoreBoost", 1.f);
    }

    coins = Saves::LoadFloat("Coins");
    ShowCoins();

    if (nextItem == kItemCount)
        ShowCompleted();
    else
        GetItemInfo();
}

void CabinManager::Update() {
    SetShown(nextBttn, elderFound);
    SyncCoins();
}

void CabinManager::BuyItem() {
    SyncCoins();
    if (nextItem == kItemCount) return;
    Items* row = Row(nextItem);
    // Paying the exact price is enough. The negated comparison also refuses the purchase if either
    // number is NaN.
    if (!row || !(coins >= row->price)) return;

    coins -= row->price;
    if (buySfx) buySfx->Play();
    Saves::SaveFloat("Coins", coins);
    SetShown(row->item, true);
    boostValue = row->boostValueAfterPurchase;
    if (boostSlider) boostSlider->SetValue(boostValue);
    Saves::SaveFloat("ScoreBoost", boostValue);
    // Raised only after the row's price, item and multiplier have been used. Buying row 9 makes it
    // 10, and CheckCompletion then shows the completed state.
    nextItem += 1;
    Saves::SaveInt("CabinOneProgress", nextItem);
    ShowCoins();
    CheckCompletion();
}

void CabinManager::GoToYourRoom() { ShowRooms(true); }

void CabinManager::GoToElderRoom() { ShowRooms(false); }

void CabinManager::GetItemInfo() {
    if (const Items* row = Row(nextItem)) {
        SetText(itemName, row->name);
        SetText(itemPrice, FormatGeneral(row->price));
    }
    // Refreshed even when there is no row to describe.
    SetText(boostText, "x" + FormatGeneral(boostValue));
}

void CabinManager::CheckCompletion() {
    if (nextItem == kItemCount)
        ShowCompleted();
    else
        GetItemInfo();
}

void CabinManager::ShowRooms(bool yourRoom) {
    SetShown(room1Cam, yourRoom);
    SetShown(room2Cam, !yourRoom);
    SetShown(room1UI, yourRoom);
    SetShown(room2UI, !yourRoom);
    SetShown(next1Button, yourRoom);
    SetShown(next2Button, !yourRoom);
}

void CabinManager::ShowCoins() {
    const std::string text = FormatGeneral(coins);
    SetText(room1CoinsText, text);
    SetText(room2CoinsText, text);
}

void CabinManager::ShowCompleted() {
    SetText(itemName, "Completed!");
    SetShown(buyButton, false);
    SetText(boostText, "x" + FormatGeneral(boostValue));
}

void CabinManager::SyncCoins() {
    const float saved = Saves::LoadFloat("Coins");
    // Keeps the texts from being rewritten on each frame while the balance stands still.
    if (saved == coins) return;
    coins = saved;
    ShowCoins();
}

Items* CabinManager::Row(int index) {
    // A table of 7 rows allows indices 0 to 6, and one of 15 still only 0 to 9.
    const int usable = std::min(kItemCount, static_cast<int>(items.size()));
    if (index >= 0 && index < usable) return &items[static_cast<std::size_t>(index)];
    if (!warnedRows_) {
        Log::Error("CabinManager: no furnishing row " + std::to_string(index) + " (the table has " +
                   std::to_string(items.size()) + " rows, the cabin uses rows 0 to " + std::to_string(kItemCount - 1) +
                   ")");
        warnedRows_ = true;
    }
    return nullptr;
}

}  // namespace pl
