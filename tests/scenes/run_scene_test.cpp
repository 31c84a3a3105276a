// The run scene as a player meets it: swipes pump the launch, the launch hands over, and the rider rides down
// the slope towards the touched side.
#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/store/save_store.h"
#include "run/game_manager.h"
#include "run/movement.h"
#include "run/start_power_script.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

TEST(RunScene, LaunchHandsOverAndTheRiderRidesDownTowardsTheTouch) {
    AudioDevice::UseNull();
    SaveStore::Global().ResetForTests();
    Saves::SaveFloat("SwipeAmmount", 120.f);
    Saves::SaveFloat("StrafeSpeed", 60.f);
    Screen::SetSize(1280, 720);
    Pointer::Reset();
    Engine engine;
    scenes::RegisterScenes(engine);
    ASSERT_TRUE(engine.LoadSceneNow(scenes::kRun));
    Movement* mov = FindObjectOfType<Movement>(true);
    ASSERT_NE(mov, nullptr);
    Ref<StartPowerScript> launch(mov->GetComponent<StartPowerScript>());
    const float startSpeed = launch->playerSpeed;

    auto frame = [&] { engine.Frame(1.f / 120.f); };
    // Five downward swipes in the launch window.
    for (int k = 0; k < 5; ++k) {
        Pointer::Queue({PointerEvent::Type::Down, {640.f, 520.f}});
        frame();
        Pointer::Queue({PointerEvent::Type::Move, {640.f, 400.f}});
        frame();
        Pointer::Queue({PointerEvent::Type::Up, {640.f, 400.f}});
        for (int i = 0; i < 8; ++i) frame();
    }
    ASSERT_TRUE(launch);
    EXPECT_NEAR(launch->playerSpeed, startSpeed + 5 * launch->powerToAdd, 10.f);
    const Vector3 atLaunch = mov->transform().position();
    EXPECT_GT(atLaunch.z, 0.f) << "the launch drives the rider already";

    // Wait out the countdown and the 2-second hand-over, holding a finger on the right side of the slope.
    Pointer::Queue({PointerEvent::Type::Down, {1100.f, 200.f}});
    for (int i = 0; i < 120 * 7 && launch; ++i) frame();
    ASSERT_FALSE(launch) << "handed over";
    EXPECT_TRUE(mov->enabled());
    EXPECT_TRUE(GameManager::i->canPause);
    const Vector3 atHandOver = mov->transform().position();
    for (int i = 0; i < 240; ++i) frame();
    const Vector3 later = mov->transform().position();
    EXPECT_GT(later.z, atHandOver.z + 30.f) << "rides forward";
    EXPECT_LT(later.y, atHandOver.y - 5.f) << "down the slope";
    EXPECT_GT(later.x, 3.f) << "towards the touched right side";
    EXPECT_EQ(Time::timeScale(), 1.f) << "a finger is down";

    Pointer::Queue({PointerEvent::Type::Up, {1100.f, 200.f}});
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_LT(Time::timeScale(), 0.05f) << "the lifted finger slows the game";
}

}  // namespace
}  // namespace pl
