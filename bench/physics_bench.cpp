// Cost of the physics world: one fixed step of a scene shaped like a stretch of track (200 static boxes: ground
// tiles and obstacles, 40 trigger volumes, one dynamic body sliding along the ground at run speed through the
// triggers, with contact and trigger hooks listening), and the rider's per-frame ray casts.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

using namespace pl;

constexpr float kStep = 0.02f;
constexpr float kTrackEnd = 190.f;

class Listener : public Component {
public:
    int enters = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
    void OnTriggerEnter(Collider&) override { ++enters; }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

void BuildTrack(Scene& s) {
    for (int i = 0; i < 100; ++i) {  // ground tiles along +z
        GameObject& g = s.CreateObject("Ground" + std::to_string(i));
        g.transform().SetPosition({0.f, -0.5f, 2.f * i});
        g.AddComponent<BoxCollider>().SetSize({8.f, 1.f, 2.f});
    }
    for (int i = 0; i < 100; ++i) {  // obstacles beside the rider's line
        GameObject& g = s.CreateObject("Obstacle" + std::to_string(i));
        g.transform().SetPosition({i % 2 ? 2.5f : -2.5f, 1.f, 2.f * i + 1.f});
        g.AddComponent<BoxCollider>().SetSize({1.f, 2.f, 1.f});
    }
    for (int i = 0; i < 40; ++i) {  // coin-like triggers on the rider's line
        GameObject& g = s.CreateObject("Coin" + std::to_string(i));
        g.transform().SetPosition({0.f, 0.6f, 5.f * i + 2.5f});
        auto& c = g.AddComponent<SphereCollider>();
        c.SetRadius(0.5f);
        c.SetTrigger(true);
    }
    GameObject& rider = s.CreateObject("Rider");
    rider.transform().SetPosition({0.f, 0.5f, 1.f});
    rider.AddComponent<SphereCollider>().SetRadius(0.5f);
    auto& rb = rider.AddComponent<Rigidbody>();
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    rider.AddComponent<Listener>();
}

struct Track {
    Engine engine;
    PhysicsWorld* world = nullptr;
    Rigidbody* rider = nullptr;
    Track() {
        Log::SetConsole(false);
        engine.RegisterScene(0, "Track", BuildTrack);
        engine.LoadSceneNow(0);
        world = &engine.activeScene().Extension<PhysicsWorld>();
        rider = engine.activeScene().FindAny("Rider")->GetComponent<Rigidbody>();
    }
    // What the rider's movement does every step: forward speed set, sideways and vertical left to physics.
    void Step() {
        const Vector3 v = rider->velocity();
        rider->SetVelocity({v.x, v.y, 20.f});
        world->FixedStep(kStep);
        if (rider->position().z > kTrackEnd) rider->SetPosition({0.f, 0.5f, 1.f});
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Track track;
    for (int i = 0; i < 50; ++i) track.Step();  // settled on the ground
    for (auto _ : state) track.Step();
    const Listener* l = track.engine.activeScene().FindAny("Rider")->GetComponent<Listener>();
    state.counters["enters"] = benchmark::Counter(l->enters, benchmark::Counter::kAvgIterations);
    state.counters["colliders"] = static_cast<double>(track.world->colliderCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// The rider's per-frame casts: a short ground ray from inside its own collider and an unbounded touch ray.
void BM_PhysicsRaycast(benchmark::State& state) {
    Track track;
    for (int i = 0; i < 50; ++i) track.Step();
    for (auto _ : state) {
        const Vector3 p = track.rider->position();
        benchmark::DoNotOptimize(track.world->Raycast(p, {0.f, -1.f, 0.f}, 2.f));
        benchmark::DoNotOptimize(track.world->Raycast(p + Vector3(0.f, 10.f, -10.f), {0.1f, -1.f, 1.f}));
    }
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
