// The way into a run: the intro tap, the name asked once, the lobby's gift and its play button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/pointer.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "run/movement.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

bool Pressable(const std::string& name) {
    const std::vector<std::string> all = UI::Pressables();
    return std::find(all.begin(), all.end(), name) != all.end();
}

// n frames of 1/60 s.
void Frames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
}

// The intro of a fresh process, and a tap on it; the store and the pointer are as the caller set them.
void StartAndTapIntro(Engine& engine) {
    scenes::RegisterScenes(engine);
    ASSERT_TRUE(engine.LoadSceneNow(scenes::kIntro));
    Frames(engine, 2);
    Pointer::Queue({PointerEvent::Type::Down, {640.f, 360.f}});
    Frames(engine, 1);
    Pointer::Queue({PointerEvent::Type::Up, {640.f, 360.f}});
    Frames(engine, 40);
}

TEST(GameFlow, IntroAsksTheNameOnceThenTheLobbySendsAFirstRiderToTheShopBeforeTheRun) {
    AudioDevice::UseNull();
    SaveStore::Global().ResetForTests();
    Screen::SetSize(1280, 720);
    Pointer::Reset();
    Engine engine;
    ASSERT_NO_FATAL_FAILURE(StartAndTapIntro(engine));
    auto frames = [&](int n) { Frames(engine, n); };
    ASSERT_EQ(engine.activeScene().buildIndex(), scenes::kIntro) << "no name yet: the name panel waits";
    ASSERT_NE(UI::FocusedInput(), nullptr);
    UI::TypeText("Kestrel");
    ASSERT_TRUE(UI::Press("ConfirmNameButton"));
    frames(40);
    EXPECT_EQ(Saves::LoadString("Name"), "Kestrel");
    ASSERT_EQ(engine.activeScene().buildIndex(), scenes::kIntro) << "the first name is followed by the offer";
    ASSERT_TRUE(UI::Press("SkipTutorialButton"));
    frames(40);
    ASSERT_EQ(engine.activeScene().buildIndex(), scenes::kLobby);
    EXPECT_EQ(Saves::LoadFloat("Coins"), 100.f);
    EXPECT_EQ(Saves::LoadFloat("Crystals"), 2.f);
    // No board was ever equipped: no PLAY, a hint towards the shop instead.
    EXPECT_FALSE(Pressable("PlayButton"));
    EXPECT_NE(engine.activeScene().Find("ShopHint"), nullptr);
    ASSERT_TRUE(UI::Press("ShopButton"));
    frames(40);
    ASSERT_EQ(engine.activeScene().buildIndex(), scenes::kShop);
    ASSERT_TRUE(UI::Press("BuyButton"));
    ASSERT_TRUE(UI::Press("EquipButton"));
    ASSERT_TRUE(UI::Press("BackButton"));
    frames(40);
    ASSERT_EQ(engine.activeScene().buildIndex(), scenes::kLobby);
    EXPECT_EQ(engine.activeScene().Find("ShopHint"), nullptr);
    // Two steps: PLAY offers GO with the launch hint; GO starts the run.
    ASSERT_TRUE(UI::Press("PlayButton"));
    frames(2);
    EXPECT_FALSE(Pressable("PlayButton"));
    ASSERT_TRUE(UI::Press("PlayButton2"));
    frames(40);
    EXPECT_EQ(engine.activeScene().buildIndex(), scenes::kRun);
    EXPECT_NE(FindObjectOfType<Movement>(true), nullptr);
}

// The tutorial run is reached from the offer after the first name and from the lobby's button; a name saved
// before means no offer. The run shows its first guidance line and leads back to the lobby.
TEST(GameFlow, TutorialIsOfferedAfterTheFirstNameAndFromTheLobby) {
    struct Case {
        const char* what;
        bool named;  // a name saved before the intro
        std::vector<const char*> presses;
    };
    const Case cases[] = {
        {"offer after the first name", false, {"TutorialOfferButton"}},
        {"lobby button", true, {"TutorialButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        if (c.named) Saves::SaveString("Name", "Kestrel");
        Screen::SetSize(1280, 720);
        Pointer::Reset();
        Engine engine;
        ASSERT_NO_FATAL_FAILURE(StartAndTapIntro(engine));
        auto frames = [&](int n) { Frames(engine, n); };
        if (!c.named) {
            UI::TypeText("Kestrel");
            ASSERT_TRUE(UI::Press("ConfirmNameButton"));
            frames(2);
        } else {
            ASSERT_EQ(engine.activeScene().buildIndex(), scenes::kLobby) << "a saved name goes straight on";
        }
        for (const char* p : c.presses) ASSERT_TRUE(UI::Press(p)) << p;
        frames(2);
        ASSERT_EQ(engine.activeScene().buildIndex(), scenes::kTutorial);
        GameObject* guide = FindObject("TutorialText");
        ASSERT_NE(guide, nullptr);
        ASSERT_NE(guide->GetComponent<Text>(), nullptr);
        EXPECT_NE(guide->GetComponent<Text>()->text.find("swipe down"), std::string::npos) << "the launch's line";
        ASSERT_TRUE(UI::Press("LeaveTutorialButton"));
        frames(2);
        EXPECT_EQ(engine.activeScene().buildIndex(), scenes::kLobby);
    }
}

}  // namespace
}  // namespace pl
