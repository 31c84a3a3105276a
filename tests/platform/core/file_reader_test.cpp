// Every reader of the game over the same hostile files: each one returns (never blocks on a FIFO, never
// throws), logs why, and falls back as its own rules say.
#include "platform/core/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/input_script.h"
#include "platform/core/log.h"
#include "platform/services/persistent_id.h"
#include "platform/services/settings_file.h"
#include "platform/store/save_store.h"
#include "scenes/dialogue_table.h"
#include "scenes/economy_tables.h"
#include "scenes/quest_table.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

bool AnyLogHas(const std::string& a, const std::string& b) {
    for (const auto* lines : {&Log::Warnings(), &Log::Errors()})
        for (const std::string& l : *lines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
}

// A hostile file: how it is made at `path`, the status the shared reader gives it, and the words every reader's
// log line carries (empty: the caller's own words, e.g. "not valid JSON").
struct FileCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    FileReadStatus status;
    const char* reason;
};

// Larger than every cap (the save file's is the largest); sparse, so it costs no disk.
constexpr off_t kHugeBytes = (off_t{64} << 20) + 1;

const std::vector<FileCase>& FileCases() {
    static const std::vector<FileCase> cases = {
        {"directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }, FileReadStatus::NotRegular,
         "it is a directory"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, FileReadStatus::NotRegular,
         "it is a FIFO"},
        {"empty", [](const fs::path& p) { WriteText(p, ""); }, FileReadStatus::Read, ""},
        {"truncated", [](const fs::path& p) { WriteText(p, R"({"boxes": {"runElder": {"lines": ["Whoa)"); },
         FileReadStatus::Read, ""},
        {"huge",
         [](const fs::path& p) {
             WriteText(p, "{");
             ASSERT_EQ(::truncate(p.c_str(), kHugeBytes), 0);
         },
         FileReadStatus::TooLarge, "it is larger than"},
        {"invalid utf-8", [](const fs::path& p) { WriteText(p, "{\"boxes\": {\"a\xff\xfe\": [\"\xc0\xaf\"]}}"); },
         FileReadStatus::Read, ""},
        {"deep nesting", [](const fs::path& p) { WriteText(p, std::string(200000, '[') + std::string(200000, ']')); },
         FileReadStatus::Read, ""},
        {"dangling link", [](const fs::path& p) { fs::create_symlink(p.string() + ".nowhere", p); },
         FileReadStatus::Missing, ""},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, FileReadStatus::NotRegular,
         "it is a device"},
    };
    return cases;
}

// A reader of the game: reads `file` and reports whether it fell back as its rules say.
struct Reader {
    const char* name;
    const char* fileName;
    std::function<bool(const fs::path& folder, const fs::path& file)> readFellBack;
};

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = {
        {"settings file", "services.json",
         [](const fs::path&, const fs::path& f) { return !ReadSettingsFile(f, "Services").has_value(); }},
        {"save store", "Save_0.data",
         [](const fs::path& folder, const fs::path&) {
             SaveStore store;
             store.Open(folder);
             // Started empty, and the next write makes a good file.
             store.SaveInt("Level", 2);
             return store.Count() == 1 && store.Write();
         }},
        {"persistent id", "id.txt",
         [](const fs::path& folder, const fs::path&) {
             return LoadOrCreatePersistentId(folder, "id.txt", "Test", "test id").size() == 36;
         }},
        {"dialogue table", "dialogue.json",
         [](const fs::path&, const fs::path& f) {
             // No lines: the box shows "...".
             return !scenes::DialogueTable::LoadFile(f).Has("runElder");
         }},
        {"board table", "boards.json",
         [](const fs::path&, const fs::path& f) { return scenes::LoadBoardTable(f).empty(); }},
        {"cabin item table", "cabin_items.json",
         [](const fs::path&, const fs::path& f) { return scenes::LoadCabinItemTable(f).empty(); }},
        {"level table", "levels.json",
         [](const fs::path&, const fs::path& f) { return scenes::LoadLevelTable(f).empty(); }},
        {"quest table", "quests.json",
         [](const fs::path&, const fs::path& f) { return scenes::LoadQuestTable(f).empty(); }},
        {"input script", "script.json",
         [](const fs::path&, const fs::path& f) {
             std::vector<app::ScriptEvent> events;
             std::string error;
             const bool loaded = app::LoadInputScript(f, events, error);
             Log::Error(error);  // the runner prints it and exits
             return !loaded && !error.empty() && events.empty();
         }},
    };
    return readers;
}

class FileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        folder_ = fs::temp_directory_path() /
                  ("powderline-reader-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Log::Clear();
    }
    void TearDown() override {
        fs::remove_all(folder_);
        Log::Clear();
    }
    fs::path folder_;
};

TEST_F(FileReaderTest, TheSharedReaderNamesEachKindOfFile) {
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder_ / c.name;
        c.make(file);
        const FileRead read = ReadRegularFile(file, std::size_t{64} << 20);
        EXPECT_EQ(read.status, c.status);
        EXPECT_NE(read.why.find(c.reason), std::string::npos) << read.why;
        if (!read.ok()) {
            EXPECT_TRUE(read.text.empty());
        }
    }
    WriteText(folder_ / "plain", "abc");
    const FileRead plain = ReadRegularFile(folder_ / "plain");
    EXPECT_TRUE(plain.ok());
    EXPECT_EQ(plain.text, "abc");
    EXPECT_EQ(ReadRegularFile(folder_ / "plain", 2).status, FileReadStatus::TooLarge);
    EXPECT_EQ(ReadRegularFile(folder_ / "missing").status, FileReadStatus::Missing);
    EXPECT_EQ(ReadRegularFile({}).status, FileReadStatus::Missing);
    EXPECT_EQ(ReadRegularFile(folder_ / "plain" / "below").status, FileReadStatus::Unreadable);
}

TEST_F(FileReaderTest, EveryReaderFallsBackOnEveryHostileFile) {
    for (const Reader& r : Readers()) {
        for (const FileCase& c : FileCases()) {
            SCOPED_TRACE(std::string(r.name) + " on a " + c.name);
            const fs::path folder = folder_ / (std::string(r.name) + "-" + c.name);
            fs::create_directories(folder);
            const fs::path file = folder / r.fileName;
            c.make(file);
            Log::Clear();
            EXPECT_TRUE(r.readFellBack(folder, file));
            // The reason reaches the log, naming the file (the persistent id's file only when it is there).
            if (*c.reason) {
                EXPECT_TRUE(AnyLogHas(file.string(), c.reason) || AnyLogHas(r.fileName, c.reason))
                    << (Log::Errors().empty() ? "" : Log::Errors().back());
            }
        }
    }
}

}  // namespace
}  // namespace pl
