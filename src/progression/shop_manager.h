#pragma once
// ShopManager: the board shop. When it starts it reads "Level" (saving 1 when missing), "EquippedBoardId"
// (0 when missing), "Coins" and "Crystals" once and keeps its copies for the scene; it selects the equipped
// board, offers the buy button when no board was ever equipped, and saves the equipped board's maxSpeed and
// scoreBonus as "BoardMaxSpeed" and "BoardScoreBoost".
//
// A board's ownership key is its name (true once bought; saved false the first time it is selected). The buy
// and equip buttons' visibility is what keeps unaffordable-by-level and already-owned boards from being bought
// and unowned ones from being equipped: BuyBoard checks only the coins, EquipBoard nothing. Selecting, buying
// or equipping a board index outside `items` logs an error and changes nothing.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"
#include "progression/item_properties.h"

namespace pl {

class ShopManager : public Component {
public:
    // The board table.
    std::vector<ItemProperties> items;
    // One model per board, in table order.
    std::vector<Ref<GameObject>> boards;
    // The model shown now; scene data gives the first one, which the first selection hides.
    Ref<GameObject> lastItem;
    Ref<GameObject> buyButton;
    Ref<GameObject> equipButton;
    // The selected board's name. (This field hides Component::name(); the object's name is gameObject().name.)
    Ref<Text> name;
    Ref<Text> price;
    Ref<Text> coins;
    Ref<Text> crystals;
    // The lock notice "Unlocks at Lv. <n>", hidden and empty unless the level is too low.
    Ref<Text> levelRequiredText;
    Ref<Text> maxSpeedText;
    Ref<Text> scoreBoostText;
    // Played at every selection and at every purchase.
    Ref<AudioSource> snap;
    Ref<AudioSource> purchase;
    float totCoins = 0.f;
    float totCrystals = 0.f;
    int playerLevel = 0;
    // The equipped board.
    int eqBrd = 0;
    // The selected board.
    int currBoardId = 0;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    void SelectBoardItem(int id);
    void BuyBoard();
    void EquipBoard();

private:
    // Row `id`, or null (logged, naming `operation`) outside the table.
    [[nodiscard]] const ItemProperties* Board(int id, const char* operation) const;
    void SaveEffects(const ItemProperties& board);
};

}  // namespace pl
