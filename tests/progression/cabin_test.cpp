// The cabin: furnishings bought in order, the multiplier each one sets, refused purchases, the completed
// cabin, the room switch and the elder's button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/store/save_store.h"
#include "progression/cabin_manager.h"

namespace pl {
namespace {

// One furnishing: what it costs, and the value ScoreBoost takes once it is bought. The index in
// kRows is also the order of purchase.
struct Row {
    float price;
    float boost;
};
// Row 4 lowers the multiplier; the prices add up to 550.
const Row kRows[10] = {{10.f, 1.1f}, {20.f, 1.2f}, {30.f, 1.3f}, {40.f, 1.4f}, {50.f, 0.9f},
                       {60.f, 1.6f}, {70.f, 1.7f}, {80.f, 1.8f}, {90.f, 1.9f}, {100.f, 2.5f}};
// Must stay equal to the sum of the prices in kRows: the full purchase test starts with this
// balance and expects exactly 0 after the tenth item.
constexpr float kAllPrices = 550.f;

// A loaded cabin scene with every object the manager refers to. The raw pointers are filled in by
// the scene builder and point at objects of the engine's scene, so they are of use only while that
// scene is loaded.
struct CabinWorld {
    Engine engine;
    CabinManager* cabin = nullptr;
    std::vector<GameObject*> furniture;
    Slider* slider = nullptr;
    GameObject* buy = nullptr;
    Text* itemName = nullptr;
    Text* itemPrice = nullptr;
    Text* boostText = nullptr;
    Text* coins1 = nullptr;
    Text* coins2 = nullptr;
    GameObject* nextBttn = nullptr;
    // room1Cam, room2Cam, room1UI, room2UI, next1Button, next2Button
    std::vector<GameObject*> rooms;

    // The order matters: the store is emptied first, then `saves` writes the state the test wants,
    // and only then is the scene loaded, because the manager reads its saved values at the start.
    // With no `saves` the cabin sees an empty store, as on a first visit.
    explicit CabinWorld(const std::function<void()>& saves = nullptr) {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        if (saves) saves();
        engine.RegisterScene(0, "Cabin", [&](Scene& s) {
            cabin = &s.CreateObject("Cabin").AddComponent<CabinManager>();
            for (int i = 0; i < 10; ++i) {
                GameObject& go = s.CreateObject("Furnishing" + std::to_string(i));
                // Hidden from the outset, so that Shown() counts only what the manager itself has
                // turned on.
                go.SetActive(false);
                furniture.push_back(&go);
                cabin->items.push_back({&go, "Item" + std::to_string(i), kRows[i].price, kRows[i].boost});
            }
            slider = &s.CreateObject("BoostSlider").AddComponent<Slider>();
            slider->SetRange(0.f, 3.f);
            // 0.5 is neither the default multiplier 1 nor any boost in kRows, so a test can tell
            // whether the manager has written to the slider. The range up to 3 covers the largest
            // boost, 2.5.
            slider->SetValue(0.5f);
            auto text = [&](const char* n) { return &s.CreateObject(n).AddComponent<Text>(); };
            itemName = text("ItemName");
            itemPrice = text("ItemPrice");
            boostText = text("BoostText");
            coins1 = text("Coins1");
            coins2 = text("Coins2");
            buy = &s.CreateObject("BuyButton");
            nextBttn = &s.CreateObject("NextButton");
            // The order is fixed: the assignments below pick these objects by index, and
            // RoomStates() reports them in the same sequence.
            for (const char* n : {"Room1Cam", "Room2Cam", "Room1UI", "Room2UI", "Next1", "Next2"})
                rooms.push_back(&s.CreateObject(n));
            cabin->boostSlider = slider;
            cabin->buyButton = buy;
            cabin->itemName = itemName;
            cabin->itemPrice = itemPrice;
            cabin->boostText = boostText;
            cabin->room1CoinsText = coins1;
            cabin->room2CoinsText = coins2;
            cabin->nextBttn = nextBttn;
            cabin->room1Cam = rooms[0];
            cabin->room2Cam = rooms[1];
            cabin->room1UI = rooms[2];
            cabin->room2UI = rooms[3];
            cabin->next1Button = rooms[4];
            cabin->next2Button = rooms[5];
        });
        engine.LoadSceneNow(0);
        // One frame runs before the constructor returns, so each test begins with a cabin that has
        // already set up its texts and objects.
        Frame();
    }
    void Frame() { engine.Frame(1.f / 60.f); }
    [[nodiscard]] int Shown() const {
        int n = 0;
        for (GameObject* f : furniture) n += f->activeSelf() ? 1 : 0;
        return n;
    }
    // Room 1 and room 2 entries alternate, so being in room 1 reads true, false, true, false,
    // true, false and being in room 2 is the exact inverse.
    [[nodiscard]] std::vector<bool> RoomStates() const {
        std::vector<bool> out;
        for (GameObject* r : rooms) out.push_back(r->activeSelf());
        return out;
    }
};

TEST(Cabin, FirstVisitWritesTheDefaultsAndShowsTheFirstItem) {
    CabinWorld w;
    EXPECT_TRUE(Saves::HasKey("ScoreBoost"));
    EXPECT_EQ(Saves::LoadFloat("ScoreBoost"), 1.f);
    // The key is checked apart from the value, since reading false would not by itself prove that
    // the default was written.
    EXPECT_TRUE(Saves::HasKey("ElderFound"));
    EXPECT_FALSE(Saves::LoadBool("ElderFound"));
    EXPECT_FALSE(Saves::HasKey("CabinOneProgress"));
    EXPECT_FALSE(Saves::HasKey("Coins")) << "a missing balance reads 0 and is not written";
    EXPECT_EQ(w.coins1->text, "0");
    EXPECT_EQ(w.coins2->text, "0");
    EXPECT_EQ(w.itemName->text, "Item0");
    EXPECT_EQ(w.itemPrice->text, "10");
    EXPECT_EQ(w.boostText->text, "x1");
    EXPECT_EQ(w.slider->value(), 0.5f) << "the slider keeps its scene value until a purchase";
    EXPECT_EQ(w.Shown(), 0);
    EXPECT_EQ(w.RoomStates(), (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_FALSE(w.nextBttn->activeSelf());
}

TEST(Cabin, ItemsAreBoughtInOrderEachSettingTheMultiplierUntilComplete) {
    CabinWorld w([] { Saves::SaveFloat("Coins", kAllPrices); });
    // Balance and prices are whole numbers that a float holds exactly, so the running difference
    // (550, 540, 520 and so on) can be compared with EXPECT_EQ.
    float left = kAllPrices;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("purchase " + std::to_string(i + 1));
        w.cabin->BuyItem();
        left -= kRows[i].price;
        EXPECT_EQ(w.Shown(), i + 1);
        EXPECT_TRUE(w.furniture[static_cast<std::size_t>(i)]->activeSelf());
        EXPECT_EQ(Saves::LoadInt("CabinOneProgress"), i + 1);
        // The fifth purchase tells the rules apart: the boost goes from 1.4 down to 0.9. Keeping
        // the larger value would leave 1.4, and multiplying would give something else again.
        EXPECT_EQ(Saves::LoadFloat("ScoreBoost"), kRows[i].boost) << "replaced, not multiplied";
        EXPECT_EQ(w.slider->value(), kRows[i].boost);
        EXPECT_EQ(Saves::LoadFloat("Coins"), left);
        EXPECT_EQ(w.coins1->text, FormatGeneral(left));
        EXPECT_EQ(w.coins2->text, FormatGeneral(left));
        EXPECT_EQ(w.boostText->text, "x" + FormatGeneral(kRows[i].boost));
        // After the tenth purchase there is no next item to name; the text for that state is
        // checked after the loop.
        if (i < 9) {
            EXPECT_EQ(w.itemName->text, "Item" + std::to_string(i + 1));
        }
    }
    EXPECT_EQ(Saves::LoadFloat("Coins"), 0.f) << "the last price equals the balance left";
    EXPECT_EQ(w.itemName->text, "Completed!");
    EXPECT_FALSE(w.buy->activeSelf());
    EXPECT_EQ(w.boostText->text, "x2.5");

    // With 1000 coins the balance cannot be the cause of a refusal, so only the completed cabin
    // can be.
    Saves::SaveFloat("Coins", 1000.f);
    w.cabin->BuyItem();
    EXPECT_EQ(Saves::LoadInt("CabinOneProgress"), 10) << "nothing more to buy";
    EXPECT_EQ(Saves::LoadFloat("Coins"), 1000.f);
}

TEST(Cabin, APurchaseTheBalanceCannotPayChangesNothing) {
    CabinWorld w([] {
        // Half a coin short of the first price, 10. The fraction also shows that the coin text is
        // not rounded.
        Saves::SaveFloat("Coins", 9.5f);
        Saves::SaveInt("CabinOneProgress", 0);
    });
    w.cabin->BuyItem();
    EXPECT_EQ(Saves::LoadInt("CabinOneProgress"), 0);
    EXPECT_EQ(Saves::LoadFloat("Coins"), 9.5f);
    EXPECT_EQ(Saves::LoadFloat("ScoreBoost"), 1.f);
    EXPECT_EQ(w.slider->value(), 0.5f);
    EXPECT_EQ(w.Shown(), 0);
    EXPECT_EQ(w.itemName->text, "Item0");
    EXPECT_EQ(w.coins1->text, "9.5");
}

// Each world has its own scope, so the first engine is gone before the second one empties the
// shared store and writes its own state.
TEST(Cabin, AVisitShowsTheFurnishingsBoughtBefore) {
    {
        CabinWorld w([] {
            Saves::SaveInt("CabinOneProgress", 10);
            Saves::SaveFloat("ScoreBoost", 2.5f);
            // The balance is still shown as 150 after the load: bringing back bought furnishings
            // charges nothing.
            Saves::SaveFloat("Coins", 150.f);
        });
        EXPECT_EQ(w.Shown(), 10);
        EXPECT_EQ(w.itemName->text, "Completed!");
        EXPECT_FALSE(w.buy->activeSelf());
        EXPECT_EQ(w.boostText->text, "x2.5");
        EXPECT_EQ(w.coins1->text, "150");
    }
    {
        // Progress is a count of items bought, which makes it the index of the next one too: 3
        // shows furnishings 0 to 2 and offers Item3 at 40.
        CabinWorld w([] { Saves::SaveInt("CabinOneProgress", 3); });
        EXPECT_EQ(w.Shown(), 3);
        EXPECT_TRUE(w.furniture[2]->activeSelf());
        EXPECT_FALSE(w.furniture[3]->activeSelf());
        EXPECT_EQ(w.itemName->text, "Item3");
        EXPECT_EQ(w.itemPrice->text, "40");
        EXPECT_TRUE(w.buy->activeSelf());
    }
}

TEST(Cabin, TheElderButtonFollowsTheValueReadAtTheStartAndTheRoomsSwitch) {
    CabinWorld w([] { Saves::SaveBool("ElderFound", true); });
    EXPECT_TRUE(w.nextBttn->activeSelf());
    // Both the saved value and the button are changed behind the manager's back. The button's
    // return after one frame shows that the store is not read again and that the active state is
    // set anew each frame.
    Saves::SaveBool("ElderFound", false);
    w.nextBttn->SetActive(false);
    w.Frame();
    EXPECT_TRUE(w.nextBttn->activeSelf()) << "shown on every frame, by the value read at the start";

    w.cabin->GoToElderRoom();
    EXPECT_EQ(w.RoomStates(), (std::vector<bool>{false, true, false, true, false, true}));
    w.cabin->GoToYourRoom();
    EXPECT_EQ(w.RoomStates(), (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(Cabin, CoinsGainedElsewhereDuringTheVisitAreKept) {
    // The quest board's reward bag in the cabin's scene adds to the saved coins directly.
    CabinWorld w([] { Saves::SaveFloat("Coins", 5.f); });
    // From 5 to 55 coins. A purchase working from the balance at the start would refuse the price
    // of 10; working from the store it leaves 45.
    Saves::SaveFloat("Coins", Saves::LoadFloat("Coins") + 50.f);
    // The coin text is refreshed by the frame, not by the write to the store, so this has to come
    // before the check.
    w.Frame();
    EXPECT_EQ(w.coins1->text, "55");
    w.cabin->BuyItem();
    EXPECT_EQ(Saves::LoadFloat("Coins"), 45.f);
    EXPECT_EQ(Saves::LoadInt("CabinOneProgress"), 1);
}

}  // namespace
}  // namespace pl
