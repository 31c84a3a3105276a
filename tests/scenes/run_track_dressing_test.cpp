// The run scene's track dressing over a long ride: birds keep coming along the endless track and only birds
// near the rider take off (none on a piece parked off the track), the start banner stays at the start, and the
// visibility culling leaves fewer renderers drawn than live.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/report.h"
#include "daycycle/day_night_cycle_manager.h"
#include "daycycle/visibility_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/pointer.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"
#include "run/bird_behaviour.h"
#include "run/coin_value.h"
#include "run/distance_display.h"
#include "run/movement.h"
#include "run/platform_manager.h"
#include "run/score_manager.h"
#include "run/start_power_script.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr float kUnitsPerMetre = 3.f;

struct TakeOff {
    Vector3 bird;
    float riderZ = 0.f;
};

// What a ride saw, frame by frame.
struct Ride {
    std::vector<TakeOff> takeOffs;
    std::vector<std::string> birdsLingering;  // still seen well after their flight's end
    std::vector<std::string> hiddenAhead;     // obstacles, ramps and coins on the track ahead but not drawn
    std::map<int, int> caughtAtMetre;         // birdsCatched when the distance first reached each milestone
    std::vector<std::string> signsAheadAfter500m;
    std::string startSignText;
    bool startSignAhead = false;
    int alternativeLayouts = 0;
    app::RendererCounts renderers;
    bool managerPlaced = false;
};

struct Script {
    const char* name;
    std::uint32_t seed;
    float fingerX;  // screen pixels: the rider's line
    float metres;   // how far to ride
    float speed;    // playerSpeed held during the ride
};

Ride RideOnce(const Script& sc) {
    Engine engine;
    AudioDevice::UseNull();
    SaveStore::Global().ResetForTests();
    Saves::SaveFloat("SwipeAmmount", 120.f);
    Saves::SaveFloat("StrafeSpeed", 60.f);
    Screen::SetSize(1280, 720);
    Pointer::Reset();
    Random::InitState(sc.seed);
    scenes::RegisterScenes(engine);
    EXPECT_TRUE(engine.LoadSceneNow(scenes::kRun));
    Movement* mov = FindObjectOfType<Movement>(true);
    PlatformManager* pm = FindObjectOfType<PlatformManager>(true);
    Ride ride;
    if (!mov || !pm) return ride;
    ride.managerPlaced = static_cast<bool>(VisibilityManager::Instance);

    // Dodging is not the subject: obstacles let the rider through; ramps stay.
    for (const auto* pool : {&pm->pool1, &pm->pool2})
        for (const Ref<GameObject>& e : *pool)
            if (e->CompareTag("Obstacle"))
                for (Collider* c : e->GetComponents<Collider>()) c->SetEnabled(false);

    engine.Frame(kDt);
    for (DistanceDisplay* d : engine.activeScene().FindObjectsOfType<DistanceDisplay>())
        if (d->canvas && d->canvas->activeInHierarchy()) {
            ride.startSignText = d->distText ? d->distText->text : "";
            ride.startSignAhead = d->transform().position().z > mov->transform().position().z;
        }

    std::map<std::uint64_t, float> tookOffAt;  // game time of each bird's take-off
    float clock = 0.f;
    int frame = 0;
    Vector3 lastAlt3 = pm->platform3->position(), lastAlt4 = pm->platform4->position();
    const ScoreManager& sm = *ScoreManager::i;
    auto observe = [&] {
        clock += Time::deltaTime();
        const float riderZ = mov->transform().position().z;
        for (BirdBehaviour* b : engine.activeScene().FindObjectsOfType<BirdBehaviour>(true)) {
            if (!b->isScared) continue;
            const auto [at, first] = tookOffAt.try_emplace(b->GetInstanceID(), clock);
            if (first) ride.takeOffs.push_back({b->transform().position(), riderZ});
            // Seen (active, not on its way out) well after its flight's end.
            if (b->gameObject().activeInHierarchy() && !b->gameObject().isMarkedForDestroy() &&
                clock - at->second > BirdBehaviour::kFlightSeconds + 0.5f)
                ride.birdsLingering.push_back(b->gameObject().name + " at z " +
                                              std::to_string(b->transform().position().z));
        }
        for (const int m : {250, 500, 1000})
            if (sm.dist >= static_cast<float>(m) && !ride.caughtAtMetre.count(m))
                ride.caughtAtMetre[m] = sm.birdsCatched;
        if (sm.dist >= 500.f)
            for (DistanceDisplay* d : engine.activeScene().FindObjectsOfType<DistanceDisplay>())
                if (d->canvas && d->canvas->activeInHierarchy() && d->transform().position().z > riderZ)
                    ride.signsAheadAfter500m.push_back(d->gameObject().name + " " + d->distText->text);
        // What the rider meets in the next seconds is drawn: the culling never hides it (looked at every
        // tenth of a second).
        if (++frame % 6 == 0)
            for (const MeshRenderer* r : engine.activeScene().FindObjectsOfType<MeshRenderer>()) {
                const GameObject& go = r->gameObject();
                if (!go.CompareTag("Obstacle") && !go.CompareTag("Ramp") && !go.GetComponent<CoinValue>()) continue;
                const Vector3 p = go.transform().position();
                if (p.z > riderZ + 10.f && p.z < riderZ + 300.f && std::abs(p.x) < 20.f && !r->enabled() &&
                    !go.isMarkedForDestroy())
                    ride.hiddenAhead.push_back(go.name + " at z " + std::to_string(p.z));
            }
        if (pm->platform3->position() != lastAlt3 || pm->platform4->position() != lastAlt4) ++ride.alternativeLayouts;
        lastAlt3 = pm->platform3->position();
        lastAlt4 = pm->platform4->position();
    };

    Pointer::Queue({PointerEvent::Type::Down, {sc.fingerX, 250.f}});
    for (int i = 0; i < 60 * 7; ++i) {  // the launch window and its hand-over
        engine.Frame(kDt);
        observe();
    }
    EXPECT_FALSE(FindObjectOfType<StartPowerScript>(true));
    for (int frames = 0; sm.dist < sc.metres && frames < 60 * 200; ++frames) {
        mov->playerSpeed = std::max(mov->playerSpeed, sc.speed);
        engine.Frame(kDt);
        observe();
    }
    EXPECT_GE(sm.dist, sc.metres) << "kept riding";
    ride.caughtAtMetre[static_cast<int>(sc.metres)] = sm.birdsCatched;
    ride.renderers = app::CountRenderers();
    return ride;
}

TEST(RunTrackDressing, ScriptedRides) {
    const Script scripts[] = {
        {"middle line, seed 5", 5u, 640.f, 1400.f, 2600.f},
        {"left line, seed 9", 9u, 420.f, 1400.f, 2200.f},
    };
    for (const Script& sc : scripts) {
        SCOPED_TRACE(sc.name);
        const Ride ride = RideOnce(sc);
        ASSERT_TRUE(ride.managerPlaced);

        // The start banner shows "0m" ahead of the rider at the start, and is never ahead of it after 500 m.
        EXPECT_EQ(ride.startSignText, "0m");
        EXPECT_TRUE(ride.startSignAhead);
        EXPECT_TRUE(ride.signsAheadAfter500m.empty()) << ride.signsAheadAfter500m.front();

        // Every bird that took off sat on the track, just ahead of the rider: none on a piece parked aside.
        ASSERT_FALSE(ride.takeOffs.empty());
        for (const TakeOff& t : ride.takeOffs) {
            EXPECT_LT(std::abs(t.bird.x), 40.f) << "bird at " << t.bird.x << ", " << t.bird.z;
            EXPECT_GT(t.bird.z, t.riderZ - 5.f);
            EXPECT_LT(t.bird.z, t.riderZ + 60.f);
        }
        EXPECT_GT(ride.alternativeLayouts, 0) << "the ride met alternative pieces";
        EXPECT_TRUE(ride.hiddenAhead.empty()) << ride.hiddenAhead.size() << " " << ride.hiddenAhead.front();
        // A bird that took off is gone after its flight, also when its piece was hidden meanwhile.
        EXPECT_TRUE(ride.birdsLingering.empty()) << ride.birdsLingering.size() << " " << ride.birdsLingering.front();

        // Birds keep coming: some take off between 1 km and the end of the ride.
        const int end = static_cast<int>(sc.metres);
        EXPECT_GT(ride.caughtAtMetre.at(500), ride.caughtAtMetre.at(250));
        EXPECT_GT(ride.caughtAtMetre.at(end), ride.caughtAtMetre.at(1000)) << "birds after 1 km";
        EXPECT_EQ(static_cast<int>(ride.takeOffs.size()), ride.caughtAtMetre.at(end)) << "each bird counted once";

        // The culling switched off renderers that moved out of view: fewer drawn than live.
        EXPECT_GT(ride.renderers.culled, 0);
        EXPECT_LT(ride.renderers.drawn, ride.renderers.live);
    }
}

TEST(RunTrackDressing, TheRiderCarriesTheClocksPlayerLight) {
    for (const int index : {scenes::kRun, scenes::kTutorial}) {
        SCOPED_TRACE(index);
        Engine engine;
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        Saves::SaveFloat("TimeOfDay", 18.f);
        scenes::RegisterScenes(engine);
        ASSERT_TRUE(engine.LoadSceneNow(index));
        engine.Frame(kDt);
        DayNightCycleManager* cycle = DayNightCycleManager::Instance.get();
        ASSERT_NE(cycle, nullptr);
        ASSERT_TRUE(cycle->playerLight);
        const Light& light = *cycle->playerLight;
        EXPECT_EQ(light.type, Light::Type::Point);
        EXPECT_TRUE(light.gameObject().parent() && light.gameObject().parent()->CompareTag("Player"));
        EXPECT_TRUE(VisibilityManager::Instance);
        for (int i = 0; i < 60; ++i) engine.Frame(kDt);
        EXPECT_GT(light.intensity, 2.f) << "brightened in the evening";
    }
}

}  // namespace
}  // namespace pl
