// The run scene played as a player plays it, first scene of the process: a death holds the rider and every
// counter until a revive, a revive (for crystals or for an advertisement watched to the end) rides on from
// the death's distance, a flip off the first ramp at the start speed lands, and a still finger holds the
// rider's line whatever the steering setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "online/leaderboard_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/pointer.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/services/ads_desktop_service.h"
#include "platform/services/fake_leaderboard_client.h"
#include "platform/services/services.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui.h"
#include "run/coin_value.h"
#include "run/defeat_manager.h"
#include "run/movement.h"
#include "run/score_manager.h"
#include "run/start_power_script.h"
#include "run/tricks_manager.h"
#include "scenes/run/run_parts.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

constexpr float kDt = 1.f / 120.f;
constexpr int kPerSecond = 120;

class RunInPlay : public testing::Test {
protected:
    void SetUp() override {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        Log::Clear();
        Saves::SaveFloat("SwipeAmmount", 120.f);
        Saves::SaveFloat("Crystals", 4.f);
        Saves::SaveString("Name", "Tester");
        Screen::SetSize(1280, 720);
        Pointer::Reset();
        Random::InitState(7);
        LeaderboardManager::UploadLog().clear();
        Services::SetLeaderboard(board);
        AdsConfig config;
        config.breakSeconds = 1.f;
        // A fresh service: the run is the process's first scene, so its initialiser starts the service.
        Services::SetAds(std::make_shared<DesktopAdsService>(config));
        scenes::RegisterScenes(engine);
    }
    void TearDown() override {
        Services::SetLeaderboard(nullptr);
        Services::SetAds(nullptr);
    }

    void Load() {
        ASSERT_TRUE(engine.LoadSceneNow(scenes::kRun));
        mov = FindObjectOfType<Movement>(true);
        ASSERT_NE(mov, nullptr);
        def = mov->GetComponent<DefeatManager>();
        tricks = mov->GetComponent<TricksManager>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(kDt);
            Services::Pump();
        }
    }
    void Down(float x, float y) { Pointer::Queue({PointerEvent::Type::Down, {x, y}}); }
    void Move(float x, float y) { Pointer::Queue({PointerEvent::Type::Move, {x, y}}); }
    void Up(float x, float y) { Pointer::Queue({PointerEvent::Type::Up, {x, y}}); }

    // `swipes` downward swipes, then the finger held at `hold` until the launch has handed over.
    void Launch(int swipes, Vector2 hold = {640.f, 300.f}) {
        for (int k = 0; k < swipes; ++k) {
            Down(640.f, 520.f);
            Frames(1);
            Move(640.f, 400.f);
            Frames(1);
            Up(640.f, 400.f);
            Frames(8);
        }
        Down(hold.x, hold.y);
        Ref<StartPowerScript> launch(mov->GetComponent<StartPowerScript>());
        for (int i = 0; i < kPerSecond * 8 && launch; ++i) Frames(1);
        ASSERT_FALSE(launch) << "handed over";
    }

    // Lifts the rider clear of the snow and swipes up once the airtime has its start: the fall is shorter
    // than the flip, so the rider lands mid-flip and dies.
    void FlipAndCrash() {
        Move(640.f, 300.f);
        Frames(1);
        mov->rb->SetPosition(mov->rb->position() + Vector3{0.f, 3.f, 0.f});
        for (int i = 0; i < 10 && tricks->cnt == 0; ++i) Frames(1);
        ASSERT_EQ(tricks->cnt, 1);
        Move(640.f, 300.f + tricks->sens);
        for (int i = 0; i < 2 * kPerSecond && !def->isDead; ++i) Frames(1);
        ASSERT_TRUE(def->isDead);
    }

    std::shared_ptr<FakeLeaderboardClient> board = std::make_shared<FakeLeaderboardClient>();
    Engine engine;
    Movement* mov = nullptr;
    DefeatManager* def = nullptr;
    TricksManager* tricks = nullptr;
};

// A death holds the body and the run's counters for as long as the death screen waits (a body killed in the
// air drops straight onto the snow first, touching nothing on its way); a revive releases the rider where it
// came to rest and the distance goes on from there. A rider killed in the air does no tricks while dead
// nor before its movement is back (a flip begun then would kill it again at its first landing).
TEST_F(RunInPlay, ADeathHoldsTheRunAndARevivePicksItUpWhereItStopped) {
    enum class Death { LandingMidFlip, ObstacleInTheAir };
    enum class Revive { None, Crystals, Ad };
    struct Case {
        const char* what;
        Death death;
        Revive revive;
    };
    const Case cases[] = {
        {"landing mid-flip, no revive", Death::LandingMidFlip, Revive::None},
        {"landing mid-flip, revive for two crystals", Death::LandingMidFlip, Revive::Crystals},
        {"obstacle in the air, revive for an advertisement watched to the end", Death::ObstacleInTheAir, Revive::Ad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Load();
        Saves::SaveFloat("StrafeSpeed", 60.f);
        Launch(3);
        Frames(kPerSecond);
        if (c.death == Death::LandingMidFlip) {
            FlipAndCrash();
        } else {
            const std::vector<GameObject*> obstacles = FindGameObjectsWithTag("Obstacle");
            ASSERT_FALSE(obstacles.empty());
            mov->rb->SetPosition(mov->rb->position() + Vector3{0.f, 3.f, 0.f});
            Frames(2);
            ASSERT_FALSE(mov->grounded);
            const Vector3 v = mov->rb->velocity();
            mov->rb->SetVelocity({v.x, v.y, 0.f});  // stopped by the obstacle
            Collision hit;
            hit.gameObject = obstacles.front();
            def->OnCollisionEnter(hit);
            ASSERT_TRUE(def->isDead);
        }
        const Vector3 died = mov->transform().position();
        const bool inTheAir = c.death == Death::ObstacleInTheAir;
        // A coin on the way down: a falling dead rider must leave it where it is.
        Ref<GameObject> coinBelow;
        if (inTheAir) {
            // The farthest coin ahead: one that no living rider has touched.
            for (CoinValue* coin : engine.activeScene().FindObjectsOfType<CoinValue>())
                if (!coinBelow || coin->transform().position().z > coinBelow->transform().position().z)
                    coinBelow = &coin->gameObject();
            ASSERT_TRUE(coinBelow);
            coinBelow->transform().SetPosition(died - Vector3{0.f, 1.5f, 0.f});
        }
        Frames(1);
        ScoreManager& sm = *ScoreManager::i;
        const float dist = sm.dist, coins = sm.coins, score = sm.score, speed = mov->playerSpeed;
        const int underslides = sm.underslides, birds = sm.birdsCatched,
                  flips = tricks->frontTricks + tricks->backTricks;
        const std::size_t uploads = LeaderboardManager::UploadLog().size();

        // Ten seconds of the death screen, the finger roaming over it, up and down. A body killed in the air
        // is down on the snow within the first two.
        Move(400.f, 200.f);
        Frames(kPerSecond);
        Move(400.f, 500.f);
        Frames(kPerSecond);
        const Vector3 fell = mov->transform().position();
        Move(400.f, 100.f);
        Frames(8 * kPerSecond);
        EXPECT_EQ(sm.dist, dist);
        EXPECT_EQ(sm.coins, coins);
        EXPECT_EQ(sm.score, score);
        EXPECT_EQ(sm.underslides, underslides);
        EXPECT_EQ(sm.birdsCatched, birds);
        EXPECT_EQ(tricks->frontTricks + tricks->backTricks, flips) << "no tricks while dead";
        // Ten seconds of game time: the ramp goes on while the rider is down.
        EXPECT_NEAR(mov->playerSpeed, speed + 10.f * sm.speedDifficulty, 0.05f) << "the speed ramp runs while dead";
        EXPECT_LT(glm::distance(mov->transform().position(), fell), 1e-3f) << "the body rests where it fell";
        EXPECT_NEAR(fell.x, died.x, 1e-3f) << "no sideways motion after the death";
        EXPECT_NEAR(fell.z, died.z, 1e-3f) << "no forward motion after the death";
        // The slope's surface under the body, and the body's height over it at a death.
        const float snow = -fell.z * std::tan(scenes::run::kSlopePitch * kDeg2Rad);
        EXPECT_NEAR(fell.y, snow + def->groundOffset, 0.25f) << "on the snow, from " << died.y;
        if (inTheAir) {
            EXPECT_GT(died.y, fell.y + 2.f) << "killed in the air";
            ASSERT_TRUE(coinBelow);
            EXPECT_FALSE(coinBelow->isMarkedForDestroy()) << "no coin picked up on the way down";
        }
        EXPECT_EQ(LeaderboardManager::UploadLog().size(), uploads);
        EXPECT_TRUE(def->isDead);

        if (c.revive == Revive::None) continue;
        Up(400.f, 100.f);
        Frames(1);
        if (c.revive == Revive::Crystals) {
            ASSERT_TRUE(UI::Press("ReviveCrystalsButton"));
        } else {
            ASSERT_TRUE(UI::Press("ReviveAdButton"));
            Frames(kPerSecond * 3 / 2);  // the break counts down, then reports the completed showing
        }
        ASSERT_FALSE(def->isDead) << "revived";
        EXPECT_EQ(def->revives, 1);
        EXPECT_EQ(Saves::LoadFloat("Crystals"), c.revive == Revive::Crystals ? 2.f : 4.f);
        EXPECT_NEAR(sm.dist, dist, 0.5f) << "released where it fell";
        EXPECT_LT(glm::distance(mov->transform().position(), fell), 1.f) << "released where it came to rest";
        Down(640.f, 300.f);
        Frames(3 * kPerSecond);
        EXPECT_TRUE(mov->enabled());
        EXPECT_FALSE(def->isDead) << "riding on";
        EXPECT_GT(sm.dist, dist + 5.f) << "riding on from the death's distance";
        EXPECT_LT(sm.dist, dist + 150.f);
        for (const std::string& w : Log::Warnings()) EXPECT_EQ(w.find("Error"), std::string::npos) << w;
        Up(640.f, 300.f);
    }
}

// The rider steers towards the point of the slope under the finger, seen through the main camera: a finger that
// stays put holds the rider on its line, at every steering setting the settings screen offers and with none
// saved (a run started before any settings screen). Obstacles are taken out of the way: only the steering
// moves the rider sideways here.
TEST_F(RunInPlay, AStillFingerHoldsTheRidersLineAtEverySteeringSetting) {
    struct Case {
        std::optional<float> strafeSpeed;  // "StrafeSpeed"; none: missing
        float fingerX;                     // screen pixels, of 1280; the finger is at the rider's height (y 200)
    };
    const Case cases[] = {
        {std::nullopt, 640.f}, {std::nullopt, 800.f}, {10.f, 640.f},  {10.f, 480.f},
        {60.f, 800.f},         {150.f, 640.f},        {150.f, 480.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("StrafeSpeed " + (c.strafeSpeed ? std::to_string(*c.strafeSpeed) : std::string("missing")) +
                     ", finger at x " + std::to_string(c.fingerX));
        SetUp();
        if (c.strafeSpeed) Saves::SaveFloat("StrafeSpeed", *c.strafeSpeed);
        Load();
        def->isTutorial = true;  // the defeat manager leaves once it runs: nothing ends this ride
        for (GameObject* o : FindGameObjectsWithTag("Obstacle")) Destroy(*o);
        Launch(2, {c.fingerX, 200.f});
        Frames(4 * kPerSecond);  // onto the finger's line (the slowest steering takes a few seconds)
        const float onLine = mov->transform().position().x;
        float lo = onLine, hi = onLine;
        for (int i = 0; i < 3 * kPerSecond; ++i) {
            Frames(1);
            const float x = mov->transform().position().x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        // The finger's line: the middle of the track under a centred finger, off it to the finger's side,
        // never run out to the track's edge.
        if (c.fingerX == 640.f) {
            EXPECT_NEAR(onLine, 0.f, 0.5f);
        } else if (c.fingerX < 640.f) {
            EXPECT_LT(onLine, -1.f);
        } else {
            EXPECT_GT(onLine, 1.f);
        }
        EXPECT_GT(onLine, -11.4f);
        EXPECT_LT(onLine, 12.9f);
        EXPECT_LT(hi - lo, 0.1f) << "x from " << lo << " to " << hi << ", on the line at " << onLine;
        Up(c.fingerX, 200.f);
        Frames(1);
    }
}

// A flip off the first ramp ahead, swiped as soon as the rider is in the air, is over before the landing, from
// the bare start speed up: the rider rides on.
TEST_F(RunInPlay, AFlipOffTheFirstRampAtTheStartSpeedLands) {
    for (const int swipes : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(swipes) + " launch swipes");
        SetUp();
        Saves::SaveFloat("StrafeSpeed", 60.f);
        Load();
        for (GameObject* o : FindGameObjectsWithTag("Obstacle")) Destroy(*o);
        Launch(swipes, {640.f, 200.f});
        const float startZ = mov->transform().position().z;
        const GameObject* ramp = nullptr;
        for (GameObject* r : FindGameObjectsWithTag("Ramp")) {
            const float z = r->transform().position().z;
            if (r->transform().parent() == nullptr && z > startZ + 20.f &&
                (!ramp || z < ramp->transform().position().z))
                ramp = r;
        }
        ASSERT_NE(ramp, nullptr) << "a ramp ahead";
        const Vector3 at = ramp->transform().position();
        // The finger on the ramp's line: the screen point of the slope at the ramp's x, some way ahead.
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        const float z = cam->transform().position().z + 30.f;
        const Vector3 pixel = cam->WorldToScreenPoint({at.x, -z * std::tan(scenes::run::kSlopePitch * kDeg2Rad), z});
        Move(pixel.x, pixel.y);
        for (int i = 0; i < 60 * kPerSecond && !(mov->transform().position().z > at.z - 5.f && !mov->grounded); ++i)
            Frames(1);
        ASSERT_FALSE(mov->grounded) << "off the ramp";
        EXPECT_NEAR(mov->transform().position().x, at.x, 1.f) << "taken on its line";
        Frames(2);  // the airtime takes its start position
        Move(pixel.x, pixel.y + tricks->sens);
        Frames(1);
        ASSERT_EQ(tricks->frontTricks, 1) << "flipping";
        for (int i = 0; i < 2 * kPerSecond && !mov->grounded; ++i) Frames(1);
        ASSERT_TRUE(mov->grounded) << "landed";
        Frames(kPerSecond);
        EXPECT_FALSE(def->isDead) << "the flip was over before the landing";
        EXPECT_TRUE(tricks->isDone);
        Up(pixel.x, pixel.y + tricks->sens);
        Frames(1);
    }
}

}  // namespace
}  // namespace pl
