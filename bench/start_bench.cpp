// Start-up costs on the main thread: making each synthesised clip, and a cold start of each scene up to the end
// of its first frame (engine, scene build, one frame), with the sound bank emptied before every iteration so that
// each one starts as a fresh process does. Clips the bank makes off the main thread are not waited for.
#include <benchmark/benchmark.h>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/pointer.h"
#include "platform/store/save_store.h"
#include "scenes/scenes.h"
#include "scenes/sound_bank.h"

namespace {

using namespace pl;
using scenes::SoundBank;

void SoundBankMake(benchmark::State& state) {
    Log::SetConsole(false);
    const auto& entry = SoundBank::Catalogue()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(entry.name));
    for (auto _ : state) {
        SoundBank::Clear();
        benchmark::DoNotOptimize(SoundBank::Get(entry.name));
    }
}
BENCHMARK(SoundBankMake)->DenseRange(0, 14)->Unit(benchmark::kMillisecond);

void StartToFirstFrame(benchmark::State& state) {
    Log::SetConsole(false);
    AudioDevice::UseNull();
    Screen::SetSize(1280, 720);
    for (auto _ : state) {
        SaveStore::Global().ResetForTests();
        Pointer::Reset();
        Random::InitState(7);
        SoundBank::Clear();
        Engine engine;
        scenes::RegisterScenes(engine);
        engine.LoadSceneNow(static_cast<int>(state.range(0)));
        engine.Frame(1.f / 60.f);
    }
}
BENCHMARK(StartToFirstFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
