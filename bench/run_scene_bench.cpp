// Cost of one headless frame of the run scene (logic and physics, no rendering) at the start of a run and after
// the rider has ridden some kilometres, when the coins and shadows that the track leaves behind have piled up.
//
// The rider is carried along the track as a kinematic body at a steady pace in a fixed lane (x = -4): it still
// picks up coins, passes underslides and moves the slots on every tick, but obstacles cannot stop or kill it,
// so every iteration measures the same kind of frame. The drive to the start distance goes at 480 units per
// second, slow enough for the slots to leapfrog on every tick as they do in a real run.
#include <cmath>

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PL_CALLGRIND_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define PL_CALLGRIND_TOGGLE() ((void)0)
#endif

#include "app/report.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/pointer.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/gl/render_list.h"
#include "platform/store/save_store.h"
#include "run/movement.h"
#include "run/score_manager.h"
#include "scenes/run/run_parts.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace {

using namespace pl;

constexpr float kDt = 1.f / 120.f;
constexpr float kLane = -4.f;
constexpr float kDriveStep = 4.f;      // units per frame on the way to the start distance
constexpr float kRideSpeed = 40.f;     // units per second while timing (a run's pace after a few km)
constexpr float kUnitsPerKm = 3000.f;  // three units per metre

// The track's surface is one plane through the origin, tilted down along +z; the rider's centre rides ~1 above.
float SurfaceY(float z) { return -z * std::tan(scenes::run::kSlopePitch * kDeg2Rad) + 1.05f; }

struct RunScene {
    Engine engine;
    Movement* mov = nullptr;

    RunScene() {
        Log::SetConsole(false);
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        Saves::SaveFloat("SwipeAmmount", 120.f);
        Saves::SaveFloat("StrafeSpeed", 60.f);
        Screen::SetSize(1280, 720);
        Pointer::Reset();
        Random::InitState(7);
        scenes::RegisterScenes(engine);
        engine.LoadSceneNow(scenes::kRun);
        mov = FindObjectOfType<Movement>(true);
        Pointer::Queue({PointerEvent::Type::Down, {640.f, 250.f}});
        for (int i = 0; i < 120 * 7; ++i) engine.Frame(kDt);  // the launch window and its hand-over
        mov->rb->SetKinematic(true);
    }

    void Carry(float dz) {
        const Vector3 p = mov->transform().position();
        const float z = p.z + dz;
        mov->rb->SetPosition({kLane, SurfaceY(z), z});
        engine.Frame(kDt);
    }

    void DriveTo(float z) {
        while (mov->transform().position().z < z) Carry(kDriveStep);
    }
};

void RunSceneFrame(benchmark::State& state) {
    RunScene run;
    const float startZ = run.mov->transform().position().z;
    run.DriveTo(startZ + static_cast<float>(state.range(0)) * kUnitsPerKm);
    for (int i = 0; i < 240; ++i) run.Carry(kRideSpeed * kDt);  // settle at the timing pace
    // Under `valgrind --tool=callgrind --collect-atstart=no` only the timed frames are counted.
    PL_CALLGRIND_TOGGLE();
    for (auto _ : state) run.Carry(kRideSpeed * kDt);
    PL_CALLGRIND_TOGGLE();
    Scene& scene = run.engine.activeScene();
    state.counters["km"] = ScoreManager::i ? ScoreManager::i->dist / 1000.f : 0.f;
    state.counters["objects"] = static_cast<double>(scene.objects().size());
    state.counters["components"] = static_cast<double>(run.engine.componentCount());
    state.counters["colliders"] = static_cast<double>(scene.Extension<PhysicsWorld>().colliderCount());
    // Mesh renderers on active objects, those switched on, and those the visibility culling switched off.
    const app::RendererCounts renderers = app::CountRenderers();
    state.counters["renderers"] = renderers.live;
    state.counters["drawn"] = renderers.drawn;
    state.counters["culled"] = renderers.culled;
}
// 3000 frames: 25 s of riding, four or five slot moves, the same stretch for both start distances.
BENCHMARK(RunSceneFrame)->Arg(0)->Arg(10)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The renderer's gathering of what a frame draws (no GL), at the start of a run and after 10 km, when tens of
// thousands of components have piled up of which only a few hundred draw anything.
void RunSceneRenderList(benchmark::State& state) {
    RunScene run;
    run.DriveTo(static_cast<float>(state.range(0)) * kUnitsPerKm);
    RenderList list;
    for (auto _ : state) {
        list.Collect();
        benchmark::DoNotOptimize(list.meshes().data());
    }
    state.counters["components"] = static_cast<double>(Engine::Get().componentCount());
    state.counters["meshes"] = static_cast<double>(list.meshes().size());
}
BENCHMARK(RunSceneRenderList)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
