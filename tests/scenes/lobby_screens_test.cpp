// The lobby's settings screen is modal, its columns fit the panel and every one of its controls takes a tap
// anywhere in its rect; the developers' scene wipes the saves or moves the day on, then lands in the lobby.
// (The same screens played through the executable and its report: tests/app/scripted_lobby_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/clip_player.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/pointer.h"
#include "platform/press/scene_press.h"
#include "platform/render/camera.h"
#include "platform/render/render_pipeline.h"
#include "platform/store/save_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_element.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

class LobbyScreens : public testing::Test {
protected:
    void SetUp() override {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        RenderPipeline::Reset();
        Screen::SetSize(1280, 720);
        Pointer::Reset();
        scenes::RegisterScenes(engine_);
        ScenePress::Install();  // presses of scene objects, as the game's session installs them
    }
    void TearDown() override { Pointer::Reset(); }

    void Load(int index) {
        ASSERT_TRUE(engine_.LoadSceneNow(index));
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Frame(1.f / 60.f);
    }
    void Tap(const Vector2& p) {
        Pointer::Queue({PointerEvent::Type::Down, p});
        Frames(1);
        Pointer::Queue({PointerEvent::Type::Up, p});
        Frames(1);
    }
    GameObject* Find(const std::string& name) { return engine_.activeScene().Find(name); }
    Rect RectOf(const std::string& name) {
        GameObject* go = Find(name);
        EXPECT_NE(go, nullptr) << name;
        return go ? RectTransform::RectOf(*go) : Rect{};
    }
    // The object whose press handlers a tap at `p` reaches (the hit element's object or its nearest ancestor
    // with a handler), or null.
    static const GameObject* Reached(const Vector2& p) {
        const UIElement* hit = UI::Raycast(p);
        if (!hit) return nullptr;
        for (const GameObject* g = &hit->gameObject(); g; g = g->parent()) {
            for (const UIElement* e : g->GetComponents<UIElement>())
                if (e->isActiveAndEnabled() && e->IsPressHandler()) return g;
            if (g->GetComponent<Canvas>()) break;
        }
        return &hit->gameObject();
    }
    static bool Under(const GameObject* go, const std::string& ancestor) {
        for (; go; go = go->parent())
            if (go->name == ancestor) return true;
        return false;
    }

    Engine engine_;
};

TEST_F(LobbyScreens, SettingsScreenIsModalAndEveryControlTakesTapsAcrossItsRect) {
    Saves::SaveInt("EquippedBoardId", 0);
    Load(scenes::kLobby);
    ASSERT_TRUE(UI::Press("SettingsButton"));
    Frames(30);  // the screen's opening animation

    const char* controls[] = {"PotatoQualityButton", "LowQualityButton",   "NormalQualityButton", "HighQualityButton",
                              "ScaleSlider",         "ShadowsToggle",      "ShadowResSlider",     "StrafeSlider",
                              "SwipeSlider",         "SaveSettingsButton", "PrivacyButton"};
    const Rect panel = RectOf("SettingsPanel");
    for (const char* name : controls) {
        const Rect r = RectOf(name);
        EXPECT_GE(r.x, panel.x) << name << " sticks out of the panel";
        EXPECT_LE(r.x + r.width, panel.x + panel.width) << name << " sticks out of the panel";
        for (float fx : {0.02f, 0.25f, 0.5f, 0.75f, 0.98f})
            for (float fy : {0.05f, 0.5f, 0.95f}) {
                const Vector2 p{r.x + fx * r.width, r.y + fy * r.height};
                const GameObject* at = Reached(p);
                EXPECT_TRUE(at && at->name == name)
                    << name << " unreachable at (" << p.x << ", " << p.y << "): " << (at ? at->name : "nothing");
            }
    }
    // Labels and values keep to their columns: none overlaps a control.
    for (const char* slider : {"ScaleSlider", "ShadowResSlider", "StrafeSlider", "SwipeSlider"}) {
        const Rect bar = RectOf(slider), label = RectOf(std::string(slider) + "Label"),
                   value = RectOf(std::string(slider) + "Value");
        EXPECT_LE(label.x + label.width, bar.x) << slider;
        EXPECT_LE(bar.x + bar.width, value.x) << slider;
        EXPECT_LE(value.x + value.width, panel.x + panel.width) << slider;
    }
    // Nothing beneath: every point of the screen reaches the settings screen, and the lobby's buttons are
    // no longer pressable.
    for (float x = 5.f; x < 1280.f; x += 50.f)
        for (float y = 5.f; y < 720.f; y += 50.f) {
            const GameObject* at = Reached({x, y});
            EXPECT_TRUE(Under(at, "SettingsScreen"))
                << "(" << x << ", " << y << ") reaches " << (at ? at->name : "nothing");
        }
    for (const char* beneath : {"PlayButton", "ShopButton", "CabinButton", "FreeCoinsButton", "SettingsButton"}) {
        const GameObject* at = Reached(RectOf(beneath).center());
        EXPECT_TRUE(Under(at, "SettingsScreen")) << beneath << " is pressable under the settings screen";
    }
    // The issue's own taps: a swipe-slider tap on its lower band stays in the lobby.
    const Rect swipe = RectOf("SwipeSlider");
    Tap({swipe.x + swipe.width * 0.8f, swipe.y + 1.f});
    EXPECT_EQ(engine_.activeScene().buildIndex(), scenes::kLobby);

    // The privacy link goes to the desktop's browser.
    std::vector<std::string> opened;
    Application::urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    ASSERT_TRUE(UI::Press("PrivacyButton"));
    Application::urlOpener = nullptr;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(Application::IsOpenableURL(opened[0])) << opened[0];

    // Closing gives the lobby its presses back.
    ASSERT_TRUE(UI::Press("SaveSettingsButton"));
    Frames(1);
    EXPECT_EQ(Find("SettingsScreen"), nullptr);
    const GameObject* play = Reached(RectOf("PlayButton").center());
    EXPECT_TRUE(play && play->name == "PlayButton");
}

// Every way out of the lobby fades its tune while the loader waits: the room buttons behind the loading screen,
// GO, and the cabin pressed in the scene, which also swings its door, slides the buttons away and flies the
// lobby camera to it.
TEST_F(LobbyScreens, EveryWayOutFadesTheTuneAndThePressedCabinFliesTheCameraIn) {
    struct Case {
        const char* what;
        int scene;
        bool loadingScreen;
        bool flyIn;
    };
    const Case cases[] = {
        {"ShopButton", scenes::kShop, true, false},
        {"CabinButton", scenes::kCabin, true, false},
        {"PlayButton2", scenes::kRun, true, false},
        {"CabinEntrance", scenes::kCabin, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveStore::Global().ResetForTests();
        Saves::SaveInt("EquippedBoardId", 0);
        Load(scenes::kLobby);
        const AudioSource* tune = Find("LobbyLogic")->GetComponent<AudioSource>();
        const float before = tune->volume();
        ASSERT_GT(before, 0.f);
        GameObject* cam = Find("LobbyCam");
        const Vector3 camFrom = cam->transform().position();
        if (std::string(c.what) == "PlayButton2") {
            ASSERT_TRUE(UI::Press("PlayButton"));
            Frames(1);
        }
        if (c.flyIn) {
            // A tap on the cabin itself, through the lobby camera.
            const Vector3 p = Camera::main()->WorldToScreenPoint(Find(c.what)->transform().position());
            Tap({p.x, p.y});
        } else {
            ASSERT_TRUE(UI::Press(c.what));
            Frames(1);
        }
        EXPECT_EQ(Find("LoadingScreen") != nullptr, c.loadingScreen);
        Frames(20);
        ASSERT_EQ(engine_.activeScene().buildIndex(), scenes::kLobby) << "the loader still waits";
        EXPECT_LT(tune->volume(), before) << "the tune fades";
        if (c.flyIn) {
            EXPECT_LT(glm::distance(cam->transform().position(), Find(c.what)->transform().position()),
                      glm::distance(camFrom, Find(c.what)->transform().position()) * 0.5f);
            EXPECT_EQ(Find("LobbyButtons")->GetComponent<ClipPlayer>()->clipName(), "FadeOutButtons");
            EXPECT_EQ(Find("CabinDoorHinge")->GetComponent<ClipPlayer>()->clipName(), "CabinDoorOpen");
        }
        Frames(30);
        EXPECT_EQ(engine_.activeScene().buildIndex(), c.scene);
    }
}

TEST_F(LobbyScreens, DevelopersSceneWipesOrMovesTheDayOnThenLandsInTheLobby) {
    struct Case {
        const char* button;
        bool wiped;  // else the day moved on from 4 to 5
    };
    for (const Case c : {Case{"WipeSavesButton", true}, Case{"NewDayButton", false}}) {
        SCOPED_TRACE(c.button);
        SaveStore::Global().ResetForTests();
        Saves::SaveFloat("Coins", 5000.f);
        Saves::SaveFloat("Crystals", 7.f);
        Saves::SaveInt("EquippedBoardId", 2);
        Saves::SaveInt("CurrentDay", 4);
        Saves::SaveInt("LastDay", 4);
        Load(scenes::kDevTools);
        EXPECT_TRUE(Saves::HasKey("EquippedBoardId")) << "nothing happens before a tool is chosen";
        ASSERT_TRUE(UI::Press(c.button));
        for (int i = 0; i < 120 && engine_.activeScene().buildIndex() != scenes::kLobby; ++i) Frames(1);
        ASSERT_EQ(engine_.activeScene().buildIndex(), scenes::kLobby);
        Frames(2);
        if (c.wiped) {
            EXPECT_EQ(Saves::LoadFloat("Coins"), 100.f) << "the first-start gift";
            EXPECT_EQ(Saves::LoadFloat("Crystals"), 2.f);
            EXPECT_FALSE(Saves::HasKey("EquippedBoardId"));
            EXPECT_NE(Find("ShopHint"), nullptr) << "a wiped game starts without a board";
        } else {
            EXPECT_EQ(Saves::LoadFloat("Coins"), 5000.f);
            EXPECT_EQ(Saves::LoadInt("CurrentDay"), 5);
            EXPECT_EQ(Saves::LoadInt("LastDay"), 5) << "the lobby started the new day";
            EXPECT_NE(Find("DayBanner"), nullptr);
        }
    }
}

}  // namespace
}  // namespace pl
