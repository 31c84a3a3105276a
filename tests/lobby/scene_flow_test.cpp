// Scene changes, the intro tap, the lobby's first-start gift and play button, the name check, and the small
// components that scene data binds to buttons.
#include <gtest/gtest.h>

#include "lobby/click_event_register.h"
#include "lobby/dev_tools_script.h"
#include "lobby/enter_lobby_script.h"
#include "lobby/event_tab.h"
#include "lobby/lobby_manager.h"
#include "lobby/name_input_script.h"
#include "lobby/scene_loader.h"
#include "lobby/song_fade_script.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/store/save_store.h"

namespace pl {
namespace {

// An engine with scenes 0..4; scene 0's content comes from the test.
struct Flow {
    Engine engine;
    explicit Flow(std::function<void(Scene&)> build) {
        // The save store and the pointer are shared by the whole process, so both are cleared
        // before the scene loads; otherwise balances or a held press from an earlier test would
        // reach the components as they start.
        SaveStore::Global().ResetForTests();
        Pointer::Reset();
        engine.RegisterScene(0, "Start", std::move(build));
        for (int i = 1; i < 5; ++i) engine.RegisterScene(i, "S" + std::to_string(i), [](Scene&) {});
        engine.LoadSceneNow(0);
        // One frame runs before the constructor returns, so tests meet components that have
        // already started; the lobby test reads the gift straight after it.
        Frame();
    }
    void Frame(float dt = 1.f / 60.f) { engine.Frame(dt); }
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    [[nodiscard]] int scene() { return engine.activeScene().buildIndex(); }
};

TEST(SceneFlow, DelayedLoadReadsTheIndexAfterTheWaitAndHoldsAtTimeScaleZero) {
    SceneLoader* loader = nullptr;
    // Captures loader by reference: each Flow below builds its own scene and points loader at the
    // new component, as the previous one went with its engine.
    const auto withLoader = [&](Scene& s) { loader = &s.CreateObject("Loader").AddComponent<SceneLoader>(); };
    {
        Flow f(withLoader);
        loader->index = 1;
        loader->StartLoadingScene();
        // Changed while the wait is running. A load that took its index at the call would end in
        // scene 1.
        loader->ChangeIndex(3);
        // 20 frames of 1/60 s are 0.33 s, short of the 0.5 s wait; the 12 that follow bring it to
        // 0.53 s, just past it.
        f.Frames(20);
        EXPECT_EQ(f.scene(), 0) << "a third of a second in";
        f.Frames(12);
        EXPECT_EQ(f.scene(), 3) << "the index is read after the wait";
    }
    {
        Flow f(withLoader);
        loader->index = 2;
        loader->StartLoadingScene();
        Time::SetTimeScale(0.f);
        f.Frames(200);
        EXPECT_EQ(f.scene(), 0) << "no game time passes";
        Time::SetTimeScale(0.5f);
        // 61 frames at half speed give 61 / 60 * 0.5 = 0.508 s of game time. The 200 frames at
        // scale 0 must have added nothing, and the running wait has to pick up the new scale.
        f.Frames(61);
        EXPECT_EQ(f.scene(), 2) << "0.5 s of game time at half speed";
        EXPECT_EQ(Time::timeScale(), 0.5f) << "a load leaves the time scale as it was";
    }
    {
        Flow f(withLoader);
        // This variant takes the index as its argument and has no wait: a single frame is enough.
        loader->StartLoadingScene2(4);
        f.Frame();
        EXPECT_EQ(f.scene(), 4);
    }
}

TEST(SceneFlow, IntroTapFiresOnceAndOnlyWhileEnabled) {
    EnterLobbyScript* intro = nullptr;
    Flow f([&](Scene& s) { intro = &s.CreateObject("Intro").AddComponent<EnterLobbyScript>(); });
    int over = 0;
    intro->onIntroOver.AddListener([&] { ++over; });
    intro->SetEnabled(false);
    Pointer::Queue({PointerEvent::Type::Down, {5.f, 5.f}});
    f.Frame();
    EXPECT_EQ(over, 0) << "disabled by the version gate";
    // The pointer is still down from the earlier press, so this frame tells a new press from one
    // that is merely held.
    intro->SetEnabled(true);
    f.Frame();
    EXPECT_EQ(over, 0) << "a press that began while disabled does not count";
    intro->OnWantEnterLobby();
    EXPECT_EQ(over, 1);
    // The Up has to come first: it ends the held press, so that the Down after it counts as a new
    // one.
    Pointer::Queue({PointerEvent::Type::Up, {5.f, 5.f}});
    Pointer::Queue({PointerEvent::Type::Down, {5.f, 5.f}});
    f.Frame();
    EXPECT_EQ(over, 2) << "the tap still fires once after OnWantEnterLobby";
    // A second complete tap, which must leave the count at 2.
    Pointer::Queue({PointerEvent::Type::Up, {5.f, 5.f}});
    Pointer::Queue({PointerEvent::Type::Down, {5.f, 5.f}});
    f.Frame();
    EXPECT_EQ(over, 2);
}

TEST(Lobby, FirstStartGiftKeepsTheScenesTextsAndPlayButtonSteps) {
    LobbyManager* lobby = nullptr;
    Text* coins = nullptr;
    GameObject *cam = nullptr, *b1 = nullptr, *b2 = nullptr;
    // Everything is captured by reference because scene 0 is loaded twice here; the second load
    // runs this again and replaces pointers to destroyed objects.
    auto build = [&](Scene& s) {
        lobby = &s.CreateObject("Lobby").AddComponent<LobbyManager>();
        coins = &s.CreateObject("Coins").AddComponent<Text>();
        coins->text = "--";
        cam = &s.CreateObject("LobbyCam");
        cam->SetActive(false);
        b1 = &s.CreateObject("Play");
        b2 = &s.CreateObject("Play2");
        b2->SetActive(false);
        lobby->coinsText = coins;
        lobby->lobbyCam = cam;
        lobby->button = b1;
        lobby->button2 = b2;
    };
    Flow f(build);
    EXPECT_EQ(Saves::LoadFloat("Coins"), 100.f);
    EXPECT_EQ(Saves::LoadFloat("Crystals"), 2.f);
    EXPECT_EQ(coins->text, "--") << "the saved balance shows from the next start on";
    EXPECT_TRUE(cam->activeSelf());

    struct Step {
        int clickCountAfter;
        bool camActive, button, button2;
    };
    // The first click hides the camera, the second swaps the buttons, and the third only raises
    // the count.
    const Step steps[] = {{1, false, true, false}, {2, false, false, true}, {3, false, false, true}};
    for (const Step& st : steps) {
        lobby->OnClickPlay();
        EXPECT_EQ(lobby->clickCount, st.clickCountAfter);
        EXPECT_EQ(cam->activeSelf(), st.camActive);
        EXPECT_EQ(b1->activeSelf(), st.button);
        EXPECT_EQ(b2->activeSelf(), st.button2);
    }
    // Next start: the balances show, "0" form.
    Saves::SaveFloat("Coins", 12.5f);
    // The request is carried out during the following frames, so lobby, coins, cam and the buttons
    // must not be read until those have run.
    SceneManager::LoadScene(0);
    f.Frame();
    f.Frame();
    // 12.5 is shown without its fraction. A repeated gift of 100 would show up here as well.
    EXPECT_EQ(coins->text, "12");
    // The click raises the count from 1 to 2, which goes straight to the button swap and passes
    // over the step that hides the camera.
    lobby->clickCount = 1;
    cam->SetActive(true);
    lobby->OnClickPlay();
    EXPECT_TRUE(cam->activeSelf()) << "a preset count of 1 swaps the buttons without hiding the camera";
    EXPECT_FALSE(b1->activeSelf());
}

TEST(Lobby, EmptyNameIsSavedAsItStands) {
    NameInputScript* names = nullptr;
    Text* typed = nullptr;
    Flow f([&](Scene& s) {
        names = &s.CreateObject("Names").AddComponent<NameInputScript>();
        typed = &s.CreateObject("Typed").AddComponent<Text>();
        names->nameInput = typed;
    });
    std::vector<std::string> got;
    names->OnHasName.AddListener([&] { got.push_back("has"); });
    names->OnNeedName.AddListener([&] { got.push_back("need"); });
    names->OnNameConfirm.AddListener([&] { got.push_back("confirm"); });
    // Nothing is stored yet, so this asks for a name; the same call after ConfirmName finds the
    // key and reports the other event.
    names->CheckName();
    names->ConfirmName();
    names->CheckName();
    EXPECT_EQ(got, (std::vector<std::string>{"need", "confirm", "has"}));
    EXPECT_TRUE(Saves::HasKey("Name"));
    EXPECT_EQ(Saves::LoadString("Name"), "");
}

TEST(BoundComponents, ClickFadeTabAndWipe) {
    ClickEventRegister* click = nullptr;
    SongFadeScript* fade = nullptr;
    EventTab* tab = nullptr;
    GameObject* cam = nullptr;
    // Chosen before the scene is built, so the AudioSource created there already finds the null
    // device.
    AudioDevice::UseNull();
    Flow f([&](Scene& s) {
        GameObject& house = s.CreateObject("House");
        // The camera object stays at x = 0, so its x alone tells whether it has moved to the
        // house.
        house.transform().SetPosition({10.f, 0.f, 0.f});
        click = &house.AddComponent<ClickEventRegister>();
        cam = &s.CreateObject("Cam");
        GameObject& music = s.CreateObject("Music");
        fade = &music.AddComponent<SongFadeScript>();
        fade->sfx = &music.AddComponent<AudioSource>();
        fade->timeToFade = 0.5f;
        tab = &s.CreateObject("Tab").AddComponent<EventTab>();
    });
    int clicks = 0;
    click->OnClick.AddListener([&] { ++clicks; });
    click->isHouse = false;
    click->cam = cam;
    click->OnPointerDown();
    // A full second, twice the length of the camera move, so an unwanted move would be complete by
    // the check below.
    f.Frames(60);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cam->transform().position().x, 0.f) << "not a house: only the event";
    click->isHouse = true;
    click->TutorialFunction();
    f.Frames(40);
    EXPECT_NEAR(cam->transform().position().x, 10.f, 1e-4f) << "the camera moves to the house in 0.5 s";

    fade->sfx->SetVolume(1.f);
    // With these numbers timeToFade works as volume change per second, multiplied by the
    // direction: 1 - 1 * 0.5 * 1 s = 0.5.
    fade->FadeSong(-1);
    f.Frames(60);
    EXPECT_NEAR(fade->sfx->volume(), 0.5f, 0.01f);
    fade->FadeSong(0);
    f.Frames(30);
    EXPECT_NEAR(fade->sfx->volume(), 0.5f, 0.01f) << "direction 0 freezes the volume";
    // The rate is now 2 * 0.5 = 1 per second, so one second from 0.5 would reach 1.5 without the
    // upper limit.
    fade->FadeSong(2);
    f.Frames(60);
    EXPECT_EQ(fade->sfx->volume(), 1.f) << "twice as fast, held at 1";

    int fired = 0;
    tab->OnInvoke.AddListener([&] { ++fired; });
    tab->TriggerEvents();
    tab->TriggerEvents();
    EXPECT_EQ(fired, 2) << "no once-only guard";

    // Puts at least one entry in the store, so the zero count below proves that the component
    // wiped it in its first frame.
    Saves::SaveFloat("Coins", 5.f);
    f.engine.activeScene().CreateObject("Dev").AddComponent<DevToolsScript>();
    f.Frame();
    EXPECT_EQ(SaveStore::Global().Count(), 0u);
}

}  // namespace
}  // namespace pl
