// The board shop: the start's saves, selection by ownership and level, purchase, equipping, the greyed cells,
// the play-button check and the equipped model.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui.h"
#include "progression/board_check.h"
#include "progression/click.h"
#include "progression/equip_boards_manager.h"
#include "progression/shop_manager.h"
#include "scenes/kit.h"

namespace pl {
namespace {

// The colour a cell is built with. It differs from the grey in each of red, green and blue, so a
// test can tell whether a cell was greyed.
const Color kCell{0.2f, 0.6f, 0.9f, 1.f};
const Color kGrey{0.3f, 0.3f, 0.3f, 1.f};

// The names double as the save keys for ownership. The third column is the level needed to buy,
// and the last two are the values saved as speed and boost when a board is equipped. Prices of 300
// and 300.5 lie so close that a purse of 300 separates them.
const std::vector<ItemProperties> kBoards = {
    {"Birch", 0.f, 1, 1550.f, 0.f},
    {"Ember", 300.f, 2, 1800.f, 15.f},
    {"Glacier", 300.5f, 3, 2000.f, 20.f},
};

// A shop scene with its board check and rider, built by `Build` on every load. The pointers are
// replaced each time, so after a reload they lead to the new scene. The registered builder uses
// `this`, so the world must stay in place.
struct ShopWorld {
    Engine engine;
    ShopManager* shop = nullptr;
    GameObject* buy = nullptr;
    GameObject* equip = nullptr;
    Text* name = nullptr;
    Text* price = nullptr;
    Text* coins = nullptr;
    Text* crystals = nullptr;
    Text* lock = nullptr;
    Text* speed = nullptr;
    Text* boost = nullptr;
    std::vector<GameObject*> models;
    std::vector<Image*> cells;
    GameObject* info = nullptr;
    GameObject* play = nullptr;
    std::vector<GameObject*> riderBoards;

    explicit ShopWorld(const std::function<void()>& saves = nullptr) {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        // The saves go in after the reset, which would wipe them, and before the load, because the
        // shop's start reads them.
        if (saves) saves();
        engine.RegisterScene(0, "Shop", [&](Scene& s) { Build(s); });
        engine.LoadSceneNow(0);
        engine.Frame(1.f / 60.f);
    }

    void Build(Scene& s) {
        // The scene can be loaded more than once. Without clearing, indices 0 to 2 would still
        // lead to the objects of the previous scene.
        models.clear();
        cells.clear();
        riderBoards.clear();
        GameObject& ui = scenes::kit::Canvas(s, "Canvas");
        shop = &s.CreateObject("Shop").AddComponent<ShopManager>();
        shop->items = kBoards;
        auto text = [&](const char* n) {
            return &scenes::kit::Label(s, n, ui, {.size = {10.f, 10.f}, .text = "", .fontSize = 10.f});
        };
        name = text("Name");
        price = text("Price");
        coins = text("Coins");
        crystals = text("Crystals");
        lock = text("Lock");
        // Starts with some text, so finding it empty later proves that the shop cleared it.
        lock->text = "scene text";
        speed = text("Speed");
        boost = text("Boost");
        buy = &s.CreateObject("Buy");
        equip = &s.CreateObject("Equip");
        // One index ties everything together: row i of `kBoards` has model i, cell i with click id
        // i, and rider board i. The order of these lists must therefore stay the same.
        for (std::size_t i = 0; i < kBoards.size(); ++i) {
            GameObject& m = s.CreateObject("Model" + std::to_string(i));
            m.SetActive(i == 0);
            models.push_back(&m);
            shop->boards.emplace_back(&m);

            Image& img = scenes::kit::Panel(s, "BoardCell" + std::to_string(i), ui, {0.1f + 0.2f * i, 0.5f},
                                            {80.f, 80.f}, kCell);
            img.gameObject().AddComponent<Button>();
            Click& click = img.gameObject().AddComponent<Click>();
            click.id = static_cast<int>(i);
            click.shop = shop;
            click.disColor = kGrey;
            cells.push_back(&img);

            GameObject& rb = s.CreateObject("RiderBoard" + std::to_string(i));
            // All rider boards start hidden, so an active one was switched on by the equip
            // manager.
            rb.SetActive(false);
            riderBoards.push_back(&rb);
        }
        // Names the model that was left active in the loop, so the shop's record agrees with what
        // is on show.
        shop->lastItem = models[0];
        shop->name = name;
        shop->price = price;
        shop->coins = coins;
        shop->crystals = crystals;
        shop->levelRequiredText = lock;
        shop->maxSpeedText = speed;
        shop->scoreBoostText = boost;
        shop->buyButton = buy;
        shop->equipButton = equip;

        BoardCheck& check = s.CreateObject("BoardCheck").AddComponent<BoardCheck>();
        info = &s.CreateObject("Info");
        play = &s.CreateObject("PlayButtons");
        // The check shows one of these two objects and hides the other: `info` while no board is
        // equipped, `play` once a board is.
        check.info = info;
        check.buttons = play;
        EquipBoardsManager& eq = s.CreateObject("Rider").AddComponent<EquipBoardsManager>();
        for (GameObject* rb : riderBoards) eq.boards.emplace_back(rb);
    }

    [[nodiscard]] bool LockShown() const { return lock->gameObject().activeSelf(); }
};

// Even the board that costs 0 has to be bought first: its key is written as false and the buy
// button is offered. Its speed and boost are saved all the same. Coins of 100.4 are displayed as
// 100.
TEST(Shop, FirstStartOffersBoardZeroAndSavesItsEffects) {
    ShopWorld w([] {
        Saves::SaveFloat("Coins", 100.4f);
        Saves::SaveFloat("Crystals", 2.f);
    });
    EXPECT_EQ(Saves::LoadInt("Level"), 1);
    EXPECT_TRUE(Saves::HasKey("Birch"));
    EXPECT_FALSE(Saves::LoadBool("Birch"));
    EXPECT_FALSE(Saves::HasKey("Ember")) << "only a selected board gets its key";
    EXPECT_FALSE(Saves::HasKey("EquippedBoardId"));
    EXPECT_EQ(Saves::LoadFloat("BoardMaxSpeed"), 1550.f);
    EXPECT_TRUE(Saves::HasKey("BoardScoreBoost"));
    EXPECT_EQ(Saves::LoadFloat("BoardScoreBoost"), 0.f);

    EXPECT_TRUE(w.buy->activeSelf()) << "no board equipped yet: the buy button is offered";
    EXPECT_FALSE(w.equip->activeSelf());
    EXPECT_FALSE(w.LockShown());
    EXPECT_EQ(w.lock->text, "");
    EXPECT_EQ(w.name->text, "Birch");
    EXPECT_EQ(w.price->text, "0");
    EXPECT_EQ(w.coins->text, "100");
    EXPECT_EQ(w.crystals->text, "2");
    EXPECT_EQ(w.speed->text, "Max Start Speed: 1550");
    EXPECT_EQ(w.boost->text, "Score Boost: +0%");
    EXPECT_TRUE(w.models[0]->activeSelf());

    EXPECT_TRUE(w.info->activeSelf());
    // The missing id is treated in two ways: the check takes it as nothing equipped and hides the
    // play buttons, while the rider still shows board 0.
    EXPECT_FALSE(w.play->activeSelf());
    EXPECT_TRUE(w.riderBoards[0]->activeSelf()) << "a missing equipped id reads as board 0";
    // No board is owned on a first start, so every cell is grey.
    for (Image* cell : w.cells) EXPECT_EQ(cell->color, kGrey);
}

// The saved level and ownership before a cell is pressed, and the buttons and lock text expected
// afterwards. `owned` refers to the pressed board.
struct SelectCase {
    const char* name;
    int level;
    int board;
    bool owned;
    bool buy;
    bool equip;
    const char* lock;  // nullptr: hidden
};

// Level 2 meets board 1's requirement of 2 but not board 2's requirement of 3. Ownership goes
// before level: board 2, already owned, offers equipping even at level 1.
const SelectCase kSelections[] = {
    {"level equal to the requirement can buy", 2, 1, false, true, false, nullptr},
    {"level below the requirement shows the lock", 2, 2, false, false, false, "Unlocks at Lv. 3"},
    {"an owned board offers equipping", 1, 2, true, false, true, nullptr},
    {"the equipped board offers neither", 1, 0, true, false, false, nullptr},
};

// Board 0 is owned and equipped in all the cases, so the start selects it, and pressing another
// cell is a real change of selection.
TEST(Shop, SelectingShowsButtonsByOwnershipAndLevel) {
    for (const SelectCase& c : kSelections) {
        SCOPED_TRACE(c.name);
        ShopWorld w([&] {
            Saves::SaveInt("Level", c.level);
            Saves::SaveInt("EquippedBoardId", 0);
            Saves::SaveBool("Birch", true);
            if (c.owned) Saves::SaveBool(kBoards[static_cast<std::size_t>(c.board)].name, true);
        });
        // Presses the cell by its object name, so the path from the button through `Click` and its
        // id to the shop is tested as well.
        ASSERT_TRUE(UI::Press("BoardCell" + std::to_string(c.board)));
        EXPECT_EQ(w.shop->currBoardId, c.board);
        // Selecting a board writes its ownership key even when the board is not owned.
        EXPECT_TRUE(Saves::HasKey(kBoards[static_cast<std::size_t>(c.board)].name));
        EXPECT_EQ(w.buy->activeSelf(), c.buy);
        EXPECT_EQ(w.equip->activeSelf(), c.equip);
        EXPECT_EQ(w.LockShown(), c.lock != nullptr);
        EXPECT_EQ(w.lock->text, c.lock ? c.lock : "");
        // Exactly one model may be active, which also shows that the one selected before was
        // hidden.
        for (std::size_t i = 0; i < w.models.size(); ++i)
            EXPECT_EQ(w.models[i]->activeSelf(), static_cast<int>(i) == c.board);
        EXPECT_EQ(w.name->text, kBoards[static_cast<std::size_t>(c.board)].name);
    }
}

// Level 3 satisfies every requirement, so price alone decides. 300 coins fall short of 300.5 and
// nothing changes; they match 300 exactly, which is enough and leaves 0.
TEST(Shop, BuyingNeedsTheWholePriceAndSavesOwnershipAndCoins) {
    ShopWorld w([] {
        Saves::SaveInt("Level", 3);
        Saves::SaveFloat("Coins", 300.f);
    });
    ASSERT_TRUE(UI::Press("BoardCell2"));
    ASSERT_TRUE(w.buy->activeSelf());
    w.shop->BuyBoard();
    EXPECT_EQ(Saves::LoadFloat("Coins"), 300.f) << "300 coins do not pay 300.5";
    EXPECT_FALSE(Saves::LoadBool("Glacier"));
    EXPECT_TRUE(w.buy->activeSelf());

    ASSERT_TRUE(UI::Press("BoardCell1"));
    // `BuyBoard` takes no argument and acts on the selected board, so the cell has to be pressed
    // first.
    w.shop->BuyBoard();
    EXPECT_EQ(Saves::LoadFloat("Coins"), 0.f);
    EXPECT_TRUE(Saves::LoadBool("Ember"));
    EXPECT_FALSE(w.buy->activeSelf());
    EXPECT_TRUE(w.equip->activeSelf());
    EXPECT_EQ(w.coins->text, "0");
    EXPECT_EQ(w.cells[1]->color, kGrey) << "a cell keeps its grey until the scene is loaded again";
}

// The order matters: select, buy, then equip. Buying alone does not equip; only the last step is
// followed by checks on the equipped id and on board 1's 1800 and 15.
TEST(Shop, EquippingSavesTheBoardsEffectsForTheNextStarts) {
    ShopWorld w([] {
        Saves::SaveInt("Level", 2);
        Saves::SaveFloat("Coins", 1000.f);
    });
    ASSERT_TRUE(UI::Press("BoardCell1"));
    w.shop->BuyBoard();
    w.shop->EquipBoard();
    EXPECT_EQ(Saves::LoadInt("EquippedBoardId"), 1);
    EXPECT_EQ(w.shop->eqBrd, 1);
    EXPECT_EQ(Saves::LoadFloat("BoardMaxSpeed"), 1800.f);
    EXPECT_EQ(Saves::LoadFloat("BoardScoreBoost"), 15.f);
    EXPECT_FALSE(w.equip->activeSelf());
    // Selecting the equipped board again must offer neither button, since it is both owned and in
    // use.
    ASSERT_TRUE(UI::Press("BoardCell1"));
    EXPECT_FALSE(w.buy->activeSelf());
    EXPECT_FALSE(w.equip->activeSelf());
    EXPECT_TRUE(w.info->activeSelf()) << "the check decided once, at its start";
    EXPECT_FALSE(w.play->activeSelf());

    // The next visit: the start saves the equipped board's effects again, the check shows the play buttons,
    // the rider's model is the equipped one and the owned board's cell keeps its colour.
    Saves::SaveFloat("BoardMaxSpeed", 1.f);
    // The same engine and store are kept, so this is a second visit by the same player. `Build`
    // runs again and refills the world's pointers.
    w.engine.LoadSceneNow(0);
    w.engine.Frame(1.f / 60.f);
    // A 1 was planted just before the reload, so 1800 can only have been written by the new start.
    EXPECT_EQ(Saves::LoadFloat("BoardMaxSpeed"), 1800.f);
    EXPECT_EQ(w.shop->currBoardId, 1);
    EXPECT_EQ(w.name->text, "Ember");
    EXPECT_FALSE(w.buy->activeSelf());
    EXPECT_TRUE(w.play->activeSelf());
    EXPECT_FALSE(w.info->activeSelf());
    EXPECT_FALSE(w.riderBoards[0]->activeSelf());
    EXPECT_TRUE(w.riderBoards[1]->activeSelf());
    EXPECT_EQ(w.cells[1]->color, kCell);
    // Board 0 was never bought, so its cell turns grey while the cell of the owned board does not.
    EXPECT_EQ(w.cells[0]->color, kGrey);
}

}  // namespace
}  // namespace pl
