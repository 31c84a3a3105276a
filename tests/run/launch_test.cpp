// The launch phase: the swipe window, impulses, the bleed and the hand-over two seconds after the window
// first closes.
#include <gtest/gtest.h>

#include "rider_fixture.h"
#include "run/game_manager.h"

namespace pl {
namespace {

using testing_support::RiderWorld;

// Plays the launch phase with queued pointer events and checks the impulses, the speed and the
// moment the ride is handed to the steering. An event is queued before the frame that should see
// it. LaunchWorld prepares the save store and builds the rider, while tests that need their own
// timer or speed limit reset the store and build RiderWorld directly. In both cases the saves are
// written before the world exists, because the launch reads them as it starts.
void Down(Vector2 p) { Pointer::Queue({PointerEvent::Type::Down, p}); }
void Up(Vector2 p) { Pointer::Queue({PointerEvent::Type::Up, p}); }

// A fresh store with the swipe setting (negative: missing), and a rider with its launch phase.
RiderWorld::Setup LaunchSetup(float swipeAmmount) {
    testing_support::ResetSaves();
    if (swipeAmmount >= 0.f) Saves::SaveFloat("SwipeAmmount", swipeAmmount);
    return {.withLaunch = true};
}

struct LaunchWorld : RiderWorld {
    explicit LaunchWorld(float swipeAmmount) : RiderWorld(LaunchSetup(swipeAmmount)) {}
    // Runs one frame and tells whether it gave an impulse.
    bool FrameGaveImpulse() {
        // The bleed takes 5/120, about 0.04, per frame and an impulse adds 50, so a rise of more
        // than 1 can only be an impulse.
        const float before = sps->playerSpeed;
        Frames(1);
        return sps->playerSpeed > before + 1.f;
    }
};

TEST(Launch, StartTakesTheRideAwayAndSavesTheDefaultMaximum) {
    LaunchWorld w(-1.f);
    w.Frames(1);
    EXPECT_FALSE(w.mov->enabled());
    EXPECT_FALSE(w.tricks->enabled());
    EXPECT_EQ(w.sps->playerSpeedLimit, 1550.f);
    EXPECT_EQ(Saves::LoadFloat("BoardMaxSpeed"), 1550.f);
    EXPECT_EQ(w.sps->ammount, 0.f);
}

TEST(Launch, SwipeThresholdTable) {
    struct Case {
        const char* what;
        float swipeAmmount;                                // saved; negative: missing
        std::vector<std::pair<int, PointerEvent>> script;  // frame -> event
        std::vector<int> impulseFrames;
    };
    const Vector2 top{600.f, 500.f};
    // Swipes run towards smaller y, and the saved setting is divided by 5 to give pixels. In the
    // short-swipe case the start stays at y = 500: moving to 490 covers 10 of the 24 px needed,
    // but the press at 470 is 30 px away and counts.
    const std::vector<Case> cases = {
        {"missing threshold: every tap is an impulse",
         -1.f,
         {{2, {PointerEvent::Type::Down, top}},
          {4, {PointerEvent::Type::Up, top}},
          {6, {PointerEvent::Type::Down, top}}},
         {2, 6}},
        {"a press at (0, 0) records no start", -1.f, {{2, {PointerEvent::Type::Down, {0.f, 0.f}}}}, {}},
        {"exactly the threshold (120 / 5 = 24 px) counts",
         120.f,
         {{2, {PointerEvent::Type::Down, top}}, {4, {PointerEvent::Type::Move, {600.f, 476.f}}}},
         {4}},
        {"one pixel short does not",
         120.f,
         {{2, {PointerEvent::Type::Down, top}}, {4, {PointerEvent::Type::Move, {600.f, 477.f}}}},
         {}},
        {"a short swipe keeps its start for the next press",
         120.f,
         {{2, {PointerEvent::Type::Down, top}},
          {4, {PointerEvent::Type::Move, {600.f, 490.f}}},
          {5, {PointerEvent::Type::Up, {600.f, 490.f}}},
          {8, {PointerEvent::Type::Down, {600.f, 470.f}}}},
         {8}},
        {"a press gives at most one impulse",
         120.f,
         {{2, {PointerEvent::Type::Down, top}},
          {4, {PointerEvent::Type::Move, {600.f, 450.f}}},
          {6, {PointerEvent::Type::Move, {600.f, 300.f}}}},
         {4}},
    };
    for (const Case& c : cases) {
        LaunchWorld w(c.swipeAmmount);
        std::vector<int> got;
        // Frames count from 1 and events go in before their frame runs, so an impulse carries the
        // number of the frame whose event caused it. Twelve frames reach past the last event, at
        // frame 8.
        for (int f = 1; f <= 12; ++f) {
            for (const auto& [frame, e] : c.script)
                if (frame == f) Pointer::Queue(e);
            if (w.FrameGaveImpulse()) got.push_back(f);
        }
        EXPECT_EQ(got, c.impulseFrames) << c.what;
    }
}

TEST(Launch, ImpulsesRaiseThePitchAndTheSliders) {
    LaunchWorld w(-1.f);
    for (int k = 0; k < 3; ++k) {
        Down({100.f, 100.f});
        w.Frames(1);
        // The release is needed because a press gives at most one impulse.
        Up({100.f, 100.f});
        w.Frames(1);
    }
    EXPECT_NEAR(w.impulse->pitch(), 1.3f, 1e-5f);
    EXPECT_NEAR(w.mov->playerSpeed, w.sps->playerSpeed, 1e-4f);
    // Three impulses of 50 on a start of 100 make 250, less 5 per second over six frames, which is
    // 0.25.
    EXPECT_NEAR(w.sps->playerSpeed, 100.f + 3 * 50.f - 5.f * 6.f / 120.f, 1e-3f);
}

TEST(Launch, ImpulsePastTheLimitClosesTheWindowAndHandsOverTwoSecondsLater) {
    testing_support::ResetSaves();
    Saves::SaveFloat("BoardMaxSpeed", 120.f);
    // The 10 s timer outlasts the test, so it is the limit that closes the window: 100 + 50 = 150
    // passes the saved 120.
    RiderWorld w({.withLaunch = true, .timer = 10.f, .launchSpeed = 100.f, .powerToAdd = 50.f});
    // The hand-over destroys the script and leaves w.sps dangling, so later checks go through this
    // Ref.
    Ref<StartPowerScript> sps(w.sps);
    Down({100.f, 100.f});
    w.Frames(1);
    EXPECT_GT(w.sps->playerSpeed, 120.f) << "the excess is kept";
    w.Frames(1);
    EXPECT_TRUE(w.sps->handOverStarted());
    // This makes 240 frames since the press, 2 s in all; the next two frames carry the launch past
    // the hand-over.
    w.Frames(238);
    EXPECT_TRUE(sps) << "still launching 2 s minus a frame after the window closed";
    EXPECT_FALSE(w.mov->enabled());
    w.Frames(2);
    EXPECT_FALSE(sps) << "handed over and removed";
    EXPECT_TRUE(w.mov->enabled());
    EXPECT_TRUE(w.tricks->enabled());
    EXPECT_TRUE(GameManager::i->canPause);
    EXPECT_NEAR(w.mov->playerSpeed, 150.f - 5.f * 241.f / 120.f, 0.2f);
}

TEST(Launch, NoTimeFromTheSceneMeansNoSwipeCounts) {
    testing_support::ResetSaves();
    RiderWorld w({.withLaunch = true, .timer = 0.f, .launchSpeed = 100.f});
    Ref<StartPowerScript> sps(w.sps);
    // These 200 frames last 1.67 s, inside the 2 s wait, and hold 20 presses that must add
    // nothing. The 45 frames after them pass the 240 needed for the hand-over, by when the bleed
    // has taken 5 * 2 = 10.
    for (int f = 0; f < 200; ++f) {
        if (f % 10 == 0) Down({100.f, 100.f});
        if (f % 10 == 5) Up({100.f, 100.f});
        w.Frames(1);
    }
    ASSERT_TRUE(sps);
    EXPECT_LT(w.sps->playerSpeed, 100.f) << "no impulse";
    w.Frames(45);
    EXPECT_FALSE(sps);
    EXPECT_NEAR(w.mov->playerSpeed, 100.f - 10.f, 0.2f) << "the start speed less about 10";
}

TEST(Launch, PhysicsStepDrivesTheBodyDuringTheLaunch) {
    LaunchWorld w(-1.f);
    w.Frames(30);
    EXPECT_NEAR(w.rb->velocity().z, w.sps->playerSpeed * 0.02f, 0.02f);
    // A quarter of a second at about 2 units per second gives roughly 0.5; the bound of 0.3 leaves
    // room for the physics steps not lining up with the frames.
    EXPECT_GT(w.rb->position().z, 0.3f) << "moved forward by about 30 frames at 2 units per second";
}

}  // namespace
}  // namespace pl
