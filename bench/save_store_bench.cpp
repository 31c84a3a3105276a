// Cost of the save store's file: a store shaped like the game's (about 40 keys of the four types) written
// whole (temporary file, flush, rename, folder flush) and read back (read, parse, fill memory).
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/store/save_store.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchFolder(const char* name) {
    const fs::path folder =
        fs::temp_directory_path() / ("powderline-save-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    return folder;
}

// 40 keys, mixed as the game mixes them: mostly floats and ints, some flags, two texts.
void FillLikeTheGame(pl::SaveStore& store) {
    const char* floats[] = {"Coins",         "Crystals",       "ScoreBoost",        "BoardScoreBoost",
                            "BoardMaxSpeed", "StrafeSpeed",    "SwipeAmmount",      "TimeOfDay",
                            "LevelProgress", "CoinsToCollect", "CrystalsToCollect", "ResolutionScale",
                            "ShadowRes"};
    const char* ints[] = {"CurrentDay", "LastDay", "EquippedBoardId", "CabinOneProgress", "Level",
                          "Quest#1",    "Quest#2", "Quest#3",         "LastDayQuest"};
    const char* bools[] = {"ElderFound",     "IsQuest#1Done",  "IsQuest#2Done",  "IsQuest#3Done",
                           "Quest#1Claimed", "Quest#2Claimed", "Quest#3Claimed", "ToggleShadows",
                           "Rookie Board",   "Carbon Pro",     "Night Rider",    "Powder King",
                           "Glacier",        "Avalanche",      "Summit",         "Blizzard"};
    float f = 1.5f;
    for (const char* k : floats) store.SaveFloat(k, f *= 3.37f);
    int i = -1;
    for (const char* k : ints) store.SaveInt(k, i += 7);
    bool b = false;
    for (const char* k : bools) store.SaveBool(k, b = !b);
    store.SaveString("Name", "Snow Rider \xe2\x9d\x84");
    store.SaveString("Motto", "Say \"hi\"\nand ride");
}

void BM_SaveStoreWrite(benchmark::State& state) {
    pl::Log::SetConsole(false);
    const fs::path folder = BenchFolder("write");
    pl::SaveStore store;
    store.Open(folder);
    FillLikeTheGame(store);
    for (auto _ : state) {
        if (!store.Write()) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["keys"] = static_cast<double>(store.Count());
    fs::remove_all(folder);
}
BENCHMARK(BM_SaveStoreWrite)->Unit(benchmark::kMicrosecond);

void BM_SaveStoreRead(benchmark::State& state) {
    pl::Log::SetConsole(false);
    const fs::path folder = BenchFolder("read");
    {
        pl::SaveStore out;
        out.Open(folder);
        FillLikeTheGame(out);
        if (!out.Write()) state.SkipWithError("write failed");
    }
    pl::SaveStore store;
    for (auto _ : state) {
        store.Open(folder);
        benchmark::DoNotOptimize(store.Count());
        pl::Log::Clear();  // Open keeps an info line each time
    }
    state.counters["keys"] = static_cast<double>(store.Count());
    fs::remove_all(folder);
}
BENCHMARK(BM_SaveStoreRead)->Unit(benchmark::kMicrosecond);

// The encoding alone, without the disk: what a write costs before the flushes.
void BM_SaveStoreSerialize(benchmark::State& state) {
    pl::SaveStore store;
    FillLikeTheGame(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.Serialize());
}
BENCHMARK(BM_SaveStoreSerialize)->Unit(benchmark::kMicrosecond);

}  // namespace
