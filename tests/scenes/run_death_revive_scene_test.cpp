// The run scene through a death and a revive, as a player meets them: pump the launch, ride, take off, flip and
// land before the flip is over (a death), wait for the death screen, revive for two crystals, ride on, and die
// the same way again.
#include <gtest/gtest.h>

#include <memory>

#include "online/leaderboard_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/input/pointer.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/fake_leaderboard_client.h"
#include "platform/services/services.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "run/defeat_manager.h"
#include "run/disable_cam.h"
#include "run/movement.h"
#include "run/score_manager.h"
#include "run/start_power_script.h"
#include "run/tricks_manager.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

class RunDeathScene : public ::testing::Test {
protected:
    void SetUp() override {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        Saves::SaveFloat("SwipeAmmount", 120.f);
        Saves::SaveFloat("StrafeSpeed", 60.f);
        Saves::SaveFloat("Crystals", 4.f);
        Saves::SaveString("Name", "Tester");
        Screen::SetSize(1280, 720);
        Pointer::Reset();
        Random::InitState(7);
        LeaderboardManager::UploadLog().clear();
        Services::SetLeaderboard(board);
        scenes::RegisterScenes(engine);
        ASSERT_TRUE(engine.LoadSceneNow(scenes::kRun));
        mov = FindObjectOfType<Movement>(true);
        ASSERT_NE(mov, nullptr);
        def = mov->GetComponent<DefeatManager>();
        tricks = mov->GetComponent<TricksManager>();
        ASSERT_NE(def, nullptr);
        ASSERT_NE(tricks, nullptr);
    }
    void TearDown() override { Services::SetLeaderboard(nullptr); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 120.f);
    }
    void Move(float y) { Pointer::Queue({PointerEvent::Type::Move, {640.f, y}}); }

    // Lifts the rider clear of the snow, waits for the airtime's start position (taken with the finger at
    // y = 300) and swipes up; the fall is shorter than the flip, so the rider lands mid-flip.
    void FlipAndCrash() {
        Move(300.f);
        Frames(1);
        mov->rb->SetPosition(mov->rb->position() + Vector3{0.f, 3.f, 0.f});
        for (int i = 0; i < 10 && tricks->cnt == 0; ++i) Frames(1);
        ASSERT_EQ(tricks->cnt, 1) << "the airtime took its start position";
        Move(300.f + tricks->sens);
        for (int i = 0; i < 240 && !def->isDead; ++i) Frames(1);
    }

    std::shared_ptr<FakeLeaderboardClient> board = std::make_shared<FakeLeaderboardClient>();
    Engine engine;
    Movement* mov = nullptr;
    DefeatManager* def = nullptr;
    TricksManager* tricks = nullptr;
};

TEST_F(RunDeathScene, CrashMidFlipReviveForCrystalsAndCrashAgain) {
    // The launch: five downward swipes, then a finger held through the countdown and the hand-over.
    for (int k = 0; k < 5; ++k) {
        Pointer::Queue({PointerEvent::Type::Down, {640.f, 520.f}});
        Frames(1);
        Move(400.f);
        Frames(1);
        Pointer::Queue({PointerEvent::Type::Up, {640.f, 400.f}});
        Frames(8);
    }
    Pointer::Queue({PointerEvent::Type::Down, {640.f, 300.f}});
    Ref<StartPowerScript> launch(mov->GetComponent<StartPowerScript>());
    for (int i = 0; i < 120 * 8 && launch; ++i) Frames(1);
    ASSERT_FALSE(launch) << "handed over";
    Frames(120);  // ride on; the defeat manager's check is on 0.5 s after the movement started
    ASSERT_TRUE(def->enabled());
    ASSERT_TRUE(tricks->enabled());
    EXPECT_FALSE(def->isDead);

    // First death: a front flip that the landing cuts short.
    FlipAndCrash();
    ASSERT_TRUE(def->isDead) << "landed mid-flip";
    EXPECT_EQ(tricks->frontTricks, 1);
    EXPECT_TRUE(tricks->isDone) << "the landing check ends the flip";
    EXPECT_FALSE(mov->enabled());
    EXPECT_EQ(LeaderboardManager::UploadLog().size(), 1u);
    DisableCam* hooks = mov->GetComponent<DisableCam>();
    ASSERT_NE(hooks, nullptr);
    GameObject* screen = hooks->revScreen.get();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->activeInHierarchy());
    Frames(250);  // the death's 2-second wait, at full speed while dead
    EXPECT_TRUE(screen->activeInHierarchy()) << "shown 2 s after the death";
    EXPECT_EQ(Time::timeScale(), 1.f);

    // The crystal revive.
    ASSERT_TRUE(UI::Press("ReviveCrystalsButton"));
    EXPECT_FALSE(def->isDead);
    EXPECT_EQ(def->revives, 1);
    EXPECT_EQ(Saves::LoadFloat("Crystals"), 2.f);
    Frames(1);
    EXPECT_FALSE(screen->activeInHierarchy()) << "the revive hides the death screen";
    Frames(150);  // the finger is still down: full speed; the movement comes back after its wait
    EXPECT_TRUE(mov->enabled());
    EXPECT_FALSE(def->isDead);

    // Second death, the same way.
    FlipAndCrash();
    ASSERT_TRUE(def->isDead);
    EXPECT_EQ(tricks->frontTricks, 2);
    EXPECT_EQ(tricks->backTricks, 0);
    EXPECT_EQ(def->revives, 1);
    EXPECT_EQ(Saves::LoadFloat("Crystals"), 2.f) << "a death charges nothing";
    ASSERT_EQ(LeaderboardManager::UploadLog().size(), 2u) << "every death uploads, also the revived one";
    EXPECT_EQ(board->uploads().size(), 2u);
    EXPECT_EQ(board->uploads().back().name, "Tester");
    EXPECT_GE(LeaderboardManager::UploadLog().back().score, LeaderboardManager::UploadLog().front().score);

    // The death screen's way on: the results.
    Frames(250);
    ASSERT_TRUE(screen->activeInHierarchy());
    ASSERT_TRUE(ScoreManager::i && ScoreManager::i->finalScore);
    EXPECT_FALSE(ScoreManager::i->finalScore->gameObject().activeInHierarchy());
    ASSERT_TRUE(UI::Press("ShowResultsButton"));
    EXPECT_FALSE(screen->activeInHierarchy());
    EXPECT_TRUE(ScoreManager::i->finalScore->gameObject().activeInHierarchy()) << "the results panel shows";
    GameObject* hud = engine.activeScene().FindAny("RunHUD");
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->activeSelf()) << "the run's HUD goes with the results over it";
}

}  // namespace
}  // namespace pl
