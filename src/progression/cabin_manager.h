#pragma once
// CabinManager: the cabin's two rooms and its ten furnishings, bought one after the other with coins. Each
// purchase shows its furnishing and replaces the score multiplier ("ScoreBoost", which every later run starts
// from) with the row's boostValueAfterPurchase; "CabinOneProgress" counts the rows bought (10 = complete).
// "ElderFound" as read at the start decides, on every frame, whether `nextBttn` is shown.
//
// Coins: the balance is read from "Coins" at the start and each purchase saves the balance less the price. The
// cabin's scene also holds the quest board's reward bag, which adds to "Coins" directly; so that a purchase never
// saves a balance without such a gain, the copy follows the saved value whenever that changes (checked each
// frame and before each purchase), and both coin texts show it.
//
// Numbers are shown in the general form ("150", "x1.5"). Rows are read in order 0..9; a table shorter than ten
// rows or a saved count outside it logs an error and only the rows that exist are used.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/items.h"

namespace pl {

class CabinManager : public Component {
public:
    // Rows bought when the cabin is complete.
    static constexpr int kItemCount = 10;

    // The furnishing table; rows 0..9 are used, in order.
    std::vector<Items> items;
    // Rows bought, which is also the index of the next row to buy (0..10).
    int nextItem = 0;
    // The coin balance.
    float coins = 0.f;
    // Shows the multiplier after a purchase; the start leaves it as scene data set it.
    Ref<Slider> boostSlider;
    // The current score multiplier.
    float boostValue = 1.f;
    // Hidden for good once all ten rows are bought.
    Ref<GameObject> buyButton;
    // Played once for each purchase.
    Ref<AudioSource> buySfx;
    Ref<GameObject> room1Cam;
    Ref<GameObject> room2Cam;
    // Shown while the player's room is on / while the elder's room is on.
    Ref<GameObject> next1Button;
    Ref<GameObject> next2Button;
    Ref<GameObject> room1UI;
    Ref<GameObject> room2UI;
    // Title of the next row, or "Completed!".
    Ref<Text> itemName;
    Ref<Text> itemPrice;
    // "x" followed by the multiplier.
    Ref<Text> boostText;
    Ref<Text> room1CoinsText;
    Ref<Text> room2CoinsText;
    // Shown on every frame exactly while `elderFound` is true.
    Ref<GameObject> nextBttn;
    // "ElderFound" as read when the cabin started.
    bool elderFound = false;

    void Start() override;
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    // Buys row `nextItem` when fewer than ten are bought and the balance pays its price; else nothing happens.
    void BuyItem();
    void GoToYourRoom();
    void GoToElderRoom();
    // Title and price of row `nextItem`, and the multiplier text.
    void GetItemInfo();
    // The completed state at ten rows bought, else GetItemInfo().
    void CheckCompletion();

private:
    void ShowRooms(bool yourRoom);
    void ShowCoins();
    void ShowCompleted();
    // Takes the saved "Coins" into `coins` (and the texts) when it differs.
    void SyncCoins();
    // Row `index`, or null (logged once) when the table has no such row.
    [[nodiscard]] Items* Row(int index);

    bool warnedRows_ = false;
};

}  // namespace pl
