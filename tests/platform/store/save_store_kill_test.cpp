// The save file's atomic write under a killed writer: a child process rewrites the store over and over and is
// killed (SIGKILL) at a random moment; the file then always loads as a whole store, the one before or after
// the write that was cut, never a mix, an empty store or a file set aside as corrupt.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/save_store.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

// The store's contents after write number `n`: every value follows from `n`, so a mix of two writes shows.
std::string Payload(std::int32_t n) { return std::string(static_cast<std::size_t>(n % 4096) + 1, 'a' + n % 26); }

void Fill(SaveStore& store, std::int32_t n) {
    store.SaveInt("Counter", n);
    store.SaveString("Payload", Payload(n));
    store.SaveFloat("Half", static_cast<float>(n) / 2.f);
    for (int i = 0; i < 20; ++i) store.SaveInt("Row" + std::to_string(i), n * 31 + i);
}

// Whether `store` holds exactly what Fill(n) put there, for its own n.
bool Whole(const SaveStore& store, std::int32_t& n) {
    n = store.LoadInt("Counter");
    if (store.Count() != 23u || store.LoadString("Payload") != Payload(n) ||
        store.LoadFloat("Half") != static_cast<float>(n) / 2.f)
        return false;
    for (int i = 0; i < 20; ++i)
        if (store.LoadInt("Row" + std::to_string(i)) != n * 31 + i) return false;
    return true;
}

TEST(SaveStoreKill, AWriterKilledAtAnyPointLeavesTheOldOrTheNewStore) {
    const fs::path folder = fs::temp_directory_path() / ("powderline-kill-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    Log::SetConsole(false);
    {
        SaveStore first;
        first.Open(folder);
        Fill(first, 1);
        ASSERT_TRUE(first.Write());
    }
    std::mt19937 rng(20261229);
    constexpr int kTrials = 300;
    std::int32_t last = 1;
    int corruptions = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer: continues from the file, writes new stores until it is killed.
            SaveStore store;
            store.Open(folder);
            std::int32_t n = store.LoadInt("Counter");
            for (;;) {
                Fill(store, ++n);
                if (!store.Write()) ::_exit(3);
            }
        }
        // Past the child's start, then anywhere in its next few writes.
        ::usleep(static_cast<useconds_t>(500 + rng() % 12000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        Log::Clear();
        SaveStore reader;
        reader.Open(folder);
        std::int32_t n = 0;
        const bool whole = Whole(reader, n);
        if (!whole || n < last) ++corruptions;
        EXPECT_TRUE(whole) << "trial " << trial;
        EXPECT_GE(n, last) << "trial " << trial << ": an older store came back";
        EXPECT_TRUE(Log::Warnings().empty()) << "trial " << trial << ": " << Log::Warnings().front();
        last = n;
    }
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_NE(e.path().filename().string().rfind(std::string(SaveStore::kKeptPrefix), 0), 0u) << e.path();
    RecordProperty("trials", kTrials);
    RecordProperty("corruptions", corruptions);
    RecordProperty("writes", last);
    std::printf("kill trials %d, writes reached %d, corruptions %d\n", kTrials, last, corruptions);
    fs::remove_all(folder);
    Log::SetConsole(true);
}

}  // namespace
}  // namespace pl
