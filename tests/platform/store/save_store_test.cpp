/*
 * Checks the save store from typed values in memory, through the file and its exact round trip, to
 * the events that trigger a write and the handling of failed writes and damaged files. Most tests
 * write with one SaveStore and read with a fresh one on the same folder, so that what is compared
 * has really passed through the file. Damage is made by placing raw text or folders where the
 * store expects its file, and the outcome is judged by the values loaded, the folder's contents
 * and the lines in Log. The fixture gives a test its own folder and resets the global store and
 * the log, which are shared by the process.
 */
#include "platform/store/save_store.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Binary mode keeps every byte, so contents can be compared exactly. A file that cannot be opened
// reads as an empty text.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces earlier contents. The stream closes on return, so a store opened next sees the whole
// text.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Both texts must be in the same line. The default for b is empty, which is found in any line, so
// a call with one text tests that text alone.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& a, const std::string& b = {}) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    });
}

// A fresh folder under the system temp folder per test, removed afterwards; the global store is reset.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        folder_ = fs::temp_directory_path() /
                  ("powderline-save-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // The folder is removed but not created: SaveStore::Open() is expected to create it, and
        // tests that place files beforehand create it themselves.
        fs::remove_all(folder_);
        // The global store survives from test to test, so values and event subscriptions left by
        // an earlier one are dropped before the log is cleared.
        SaveStore::Global().ResetForTests();
        Log::SetConsole(false);
        Log::Clear();
    }
    void TearDown() override {
        // Resetting also ends the store's event subscriptions, so a later pause or quit in this
        // process does not write into the removed folder.
        SaveStore::Global().ResetForTests();
        Log::SetConsole(true);
        Log::Clear();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(folder_, ec);
    }

    [[nodiscard]] fs::path File() const { return folder_ / SaveStore::kFileName; }

    // Names of everything in the folder, sorted.
    [[nodiscard]] std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted to make them comparable
        // with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Finds the files set aside by the store, recognised by their name prefix. Throws if the
    // folder does not exist, so it is called after the folder has been made.
    [[nodiscard]] std::vector<fs::path> KeptFiles() const {
        std::vector<fs::path> kept;
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().filename().string().rfind(SaveStore::kKeptPrefix, 0) == 0) kept.push_back(e.path());
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    fs::path folder_;
};

// --- values in memory ---------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, MissingKeysReadDefaultsAndKeysMatchExactly) {
    SaveStore store;
    store.SaveFloat("Coins", 5.f);
    // The variants of "Coins" differ in case or by one space, so any trimming or case folding of
    // keys would find the saved value. The empty key is looked up like the others.
    for (const char* key : {"coins", "COINS", "Coins ", " Coins", "Crystals", ""}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store.HasKey(key));
        EXPECT_FALSE(store.LoadBool(key));
        EXPECT_EQ(store.LoadInt(key), 0);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.LoadFloat(key)), 0u);  // +0.0, not -0.0
        EXPECT_EQ(store.LoadString(key), "");
    }
    EXPECT_TRUE(store.HasKey("Coins"));
    EXPECT_EQ(store.LoadFloat("Coins"), 5.f);
}

TEST_F(SaveStoreTest, ValueReadUnderAnotherTypeReadsThatTypesDefault) {
    // Each row saves one type; the other three loads must give their defaults, the matching one the value.
    struct Row {
        const char* name;
        std::function<void(SaveStore&)> save;
        int type;  // 0 bool, 1 int, 2 float, 3 text
    };
    const Row rows[] = {
        {"bool", [](SaveStore& s) { s.SaveBool("K", true); }, 0},
        {"int", [](SaveStore& s) { s.SaveInt("K", 7); }, 1},
        {"float", [](SaveStore& s) { s.SaveFloat("K", 2.5f); }, 2},
        {"text", [](SaveStore& s) { s.SaveString("K", "x"); }, 3},
    };
    for (const Row& row : rows) {
        // A store per row keeps a value saved under "K" by one row from being seen by the next.
        SCOPED_TRACE(row.name);
        SaveStore store;
        row.save(store);
        EXPECT_TRUE(store.HasKey("K"));
        EXPECT_EQ(store.LoadBool("K"), row.type == 0);
        EXPECT_EQ(store.LoadInt("K"), row.type == 1 ? 7 : 0);
        EXPECT_EQ(store.LoadFloat("K"), row.type == 2 ? 2.5f : 0.f);
        EXPECT_EQ(store.LoadString("K"), row.type == 3 ? "x" : "");
    }
}

TEST_F(SaveStoreTest, SavingUnderAnotherTypeReplacesTheValue) {
    SaveStore store;
    store.SaveInt("A", 1);
    store.SaveFloat("A", 2.f);
    // A key holds one value whatever its type: the float took the place of the int, so the count
    // stays 1 and reading it as an int gives the default.
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_EQ(store.LoadInt("A"), 0);
    EXPECT_EQ(store.LoadFloat("A"), 2.f);
}

TEST_F(SaveStoreTest, FacadeWorksOnTheGlobalStore) {
    Saves::SaveFloat("Coins", 3.f);
    Saves::SaveInt("CurrentDay", 4);
    Saves::SaveBool("ElderFound", true);
    Saves::SaveString("Name", "Ann");
    // Counting through Global() shows that the static Saves functions and the global store work on
    // the same data.
    EXPECT_EQ(SaveStore::Global().Count(), 4u);
    EXPECT_EQ(Saves::LoadFloat("Coins"), 3.f);
    EXPECT_EQ(Saves::LoadInt("CurrentDay"), 4);
    EXPECT_TRUE(Saves::LoadBool("ElderFound"));
    EXPECT_EQ(Saves::LoadString("Name"), "Ann");
    EXPECT_TRUE(Saves::HasKey("Name"));
    Saves::DeleteAll();
    EXPECT_FALSE(Saves::HasKey("Name"));
    EXPECT_EQ(SaveStore::Global().Count(), 0u);
}

TEST_F(SaveStoreTest, ForEachVisitsEveryValueInKeyOrderWithItsType) {
    SaveStore store;
    store.SaveString("b", "x");
    store.SaveInt("a", 1);
    store.SaveFloat("C", 2.f);
    store.SaveBool("a2", true);
    std::vector<std::pair<std::string, std::size_t>> seen;  // key, variant index
    store.ForEach([&](const std::string& key, const SaveStore::Value& v) { seen.emplace_back(key, v.index()); });
    // Keys are ordered by character code and not alphabetically, so "C" comes before "a", and "a"
    // before the longer "a2". The numbers are positions in the value variant: 0 bool, 1 int, 2
    // float, 3 text.
    const std::vector<std::pair<std::string, std::size_t>> expected = {{"C", 2}, {"a", 1}, {"a2", 0}, {"b", 3}};
    EXPECT_EQ(seen, expected);
}

// --- the file -----------------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, AllTypesRoundTripThroughTheFileExactly) {
    // Includes values that a decimal text may lose or cannot express: both zeros, the smallest
    // denormal, the limits, the infinities and a NaN with extra bits.
    const float floats[] = {0.1f,
                            -0.0f,
                            0.0f,
                            1e-38f,
                            FLT_MAX,
                            -FLT_MAX,
                            FLT_MIN,
                            std::numeric_limits<float>::denorm_min(),
                            1.0f / 3.0f,
                            16777215.f,
                            -1550.25f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7fc12345u)};  // a NaN with a payload
    const std::int32_t ints[] = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    // Texts with an s suffix are built with their full length, so a NUL inside does not end them.
    // Invalid UTF-8 must come back byte for byte, neither refused nor replaced.
    const std::string texts[] = {
        "",
        "plain",
        "He said \"hi\" and left",
        "back\\slash /slash",
        "line one\nline two\r\nthird\ttab",
        "Ünïcödé ❄ 🏂 名前",
        "nul\0inside"s,
        "\xff\xfe\x01\x02"s,     // not UTF-8 at all
        "\xc0\xaf"s,             // overlong '/'
        "\xed\xa0\x80"s,         // a lone surrogate
        "cut \xe2\x82"s,         // a sequence cut short
        "\x7f\x1b[0m control"s,  // control bytes
    };
    // Keys need the same care as values: two differ only in case, one is empty and one is not
    // valid UTF-8.
    const std::string keys[] = {"Coins", "coins", "Quest#1", "", "key with \"quotes\"\n", "Ключ", "\xff key"s};

    {
        SaveStore out;
        out.Open(folder_);
        for (std::size_t i = 0; i < std::size(floats); ++i) out.SaveFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < std::size(ints); ++i) out.SaveInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(texts); ++i) out.SaveString("s" + std::to_string(i), texts[i]);
        // The value is the key's position, so two keys mixed up or merged by the file would show:
        // "Coins" must give 0 and "coins" 1.
        for (std::size_t i = 0; i < std::size(keys); ++i) out.SaveInt(keys[i], static_cast<std::int32_t>(i));
        out.SaveBool("yes", true);
        out.SaveBool("no", false);
        ASSERT_TRUE(out.Write());
    }

    SaveStore in;
    in.Open(folder_);
    // The streamed front() is evaluated only when the expectation fails, that is, when there is at
    // least one warning.
    EXPECT_TRUE(Log::Warnings().empty()) << Log::Warnings().front();
    // 14 floats, 5 ints, 12 texts, 7 keys and 2 bools make 40. A lost or merged entry shows here
    // even if its own check were to read a default.
    EXPECT_EQ(in.Count(), std::size(floats) + std::size(ints) + std::size(texts) + std::size(keys) + 2);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE("float " + std::to_string(i));
        // Compares bits because == is too loose for zeros and too strict for NaN: -0.0 equals 0.0,
        // and a NaN never equals itself.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(in.LoadFloat("f" + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(floats[i]));
    }
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(in.LoadInt("i" + std::to_string(i)), ints[i]);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        EXPECT_EQ(in.LoadString("s" + std::to_string(i)), texts[i]);
    }
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE("key " + std::to_string(i));
        EXPECT_EQ(in.LoadInt(keys[i]), static_cast<std::int32_t>(i));
    }
    EXPECT_TRUE(in.LoadBool("yes"));
    // A missing key also loads as false, so HasKey() is needed to show that a stored false was
    // kept.
    EXPECT_TRUE(in.HasKey("no"));
    EXPECT_FALSE(in.LoadBool("no"));
}

TEST_F(SaveStoreTest, NoFileGivesAnEmptyStoreAndCreatesTheFolderButNotTheFile) {
    // Two levels that do not exist yet, so Open() has to create the whole path.
    const fs::path nested = folder_ / "deeper" / "data";
    SaveStore store;
    store.Open(nested);
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(fs::is_directory(nested));
    // Opening alone leaves no file behind; other tests rely on this when they open a reader to
    // look at a folder without a save.
    EXPECT_FALSE(fs::exists(nested / SaveStore::kFileName));
    EXPECT_TRUE(Log::Warnings().empty());

    store.SaveInt("CurrentDay", 2);
    ASSERT_TRUE(store.Write());
    SaveStore again;
    again.Open(nested);
    EXPECT_EQ(again.LoadInt("CurrentDay"), 2);
}

TEST_F(SaveStoreTest, OpenDefaultsToThePersistentDataFolder) {
    const fs::path before = Application::persistentDataPath();
    Application::SetPersistentDataPath(folder_);
    SaveStore store;
    store.Open();
    // Restored before the check, so a failure does not leak the path into later tests. It also
    // shows that the store keeps the path it resolved in Open().
    Application::SetPersistentDataPath(before);
    // The file name is spelled out and not taken from kFileName, so renaming the constant, which
    // would orphan existing saves, fails here.
    EXPECT_EQ(store.FilePath(), folder_ / "Save_0.data");
}

TEST_F(SaveStoreTest, DeleteAllLeavesTheFileUntilTheNextWrite) {
    SaveStore store;
    store.Open(folder_);
    store.SaveFloat("Coins", 250.f);
    store.SaveString("Name", "Ann");
    ASSERT_TRUE(store.Write());
    const std::string written = ReadText(File());

    store.DeleteAll();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_FALSE(store.HasKey("Coins"));
    // DeleteAll() works on memory alone; the file still has its old bytes, and a second store can
    // still load the 250 coins from it.
    EXPECT_EQ(ReadText(File()), written);
    {
        SaveStore reader;
        reader.Open(folder_);
        EXPECT_EQ(reader.LoadFloat("Coins"), 250.f);
    }

    ASSERT_TRUE(store.Write());
    SaveStore reader;
    reader.Open(folder_);
    // Writing an empty store replaces the file with one that holds no values. It does not remove
    // the file, as the next check shows.
    EXPECT_EQ(reader.Count(), 0u);
    EXPECT_TRUE(fs::exists(File()));
}

TEST_F(SaveStoreTest, WriteBeforeOpenWritesNothingAndLogsAnError) {
    SaveStore store;
    store.SaveInt("A", 1);
    // Without Open() there is no folder to write to, so the call returns false and logs, and the
    // value stays in memory.
    EXPECT_FALSE(store.Write());
    EXPECT_FALSE(Log::Errors().empty());
}

// --- when the file is written -------------------------------------------------------------------------------

TEST_F(SaveStoreTest, OnlyPauseFocusLossAndQuitWriteTheFile) {
    // The global store is used because the Saves calls below change that one, while the observer
    // reacts to the application's events.
    SaveStore& store = SaveStore::Global();
    store.Open(folder_);
    store.InstallObserver();

    struct Row {
        const char* name;
        std::function<void()> raise;
        bool writes;
    };
    const Row rows[] = {
        {"no event", [] {}, false},
        {"resume", [] { Application::NotifyPause(false); }, false},
        {"focus gained", [] { Application::NotifyFocus(true); }, false},
        {"pause", [] { Application::NotifyPause(true); }, true},
        {"focus lost", [] { Application::NotifyFocus(false); }, true},
        {"quit", [] { Application::NotifyQuit(); }, true},
    };
    // The counter gives each row its own value. The first three rows must not write, so no file
    // exists until "pause" writes 4; "focus lost" then writes 5 and "quit" writes 6.
    std::int32_t n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool existed = fs::exists(File());
        const std::string before = existed ? ReadText(File()) : "";
        Saves::SaveInt("Counter", ++n);
        Saves::SaveFloat("Coins", static_cast<float>(n));
        // Checked before the event is raised: saving a value must not touch the disk, neither
        // creating a file nor changing one.
        EXPECT_EQ(fs::exists(File()), existed);
        if (existed) {
            EXPECT_EQ(ReadText(File()), before);
        }

        row.raise();
        // Reads through a second store, since the global one would answer from memory. Opening it
        // creates no file, so the existence check below still holds.
        SaveStore reader;
        reader.Open(folder_);
        if (row.writes) {
            EXPECT_EQ(reader.LoadInt("Counter"), n);
            EXPECT_EQ(reader.LoadFloat("Coins"), static_cast<float>(n));
        } else {
            EXPECT_EQ(fs::exists(File()), existed);
            if (existed) {
                EXPECT_EQ(ReadText(File()), before);
            }
        }
    }
    EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(SaveStoreTest, ObserverSubscribesOnceAndResetUnsubscribes) {
    // Other code may already be subscribed, so the test compares with the counts at its start and
    // not with fixed numbers.
    const std::size_t pause = Application::OnPause().HandlerCount();
    const std::size_t focus = Application::OnFocus().HandlerCount();
    const std::size_t quit = Application::OnQuit().HandlerCount();
    SaveStore& store = SaveStore::Global();
    store.InstallObserver();
    // The second call must add nothing; a double subscription would write the file twice per
    // event.
    store.InstallObserver();
    EXPECT_TRUE(store.IsObserving());
    EXPECT_EQ(Application::OnPause().HandlerCount(), pause + 1);
    EXPECT_EQ(Application::OnFocus().HandlerCount(), focus + 1);
    EXPECT_EQ(Application::OnQuit().HandlerCount(), quit + 1);
    // The counts must return to the starting values, which shows that the store removes its own
    // handlers and leaves the others.
    store.ResetForTests();
    EXPECT_EQ(Application::OnPause().HandlerCount(), pause);
    EXPECT_EQ(Application::OnFocus().HandlerCount(), focus);
    EXPECT_EQ(Application::OnQuit().HandlerCount(), quit);
}

// --- atomic writes ------------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, WriteLeavesOnlyTheFileBehind) {
    SaveStore store;
    store.Open(folder_);
    // Plants the temporary file that a killed writer would leave. The next write must cope with
    // it, and after two writes the save file must be the only entry in the folder.
    WriteText(folder_ / SaveStore::kTempFileName, "left over from an interrupted write");
    store.SaveFloat("Coins", 1.f);
    ASSERT_TRUE(store.Write());
    store.SaveFloat("Coins", 2.f);
    ASSERT_TRUE(store.Write());
    EXPECT_EQ(Listing(), std::vector<std::string>{"Save_0.data"});
}

TEST_F(SaveStoreTest, FailedWriteLogsAnErrorAndKeepsTheOldFileWhole) {
    struct Row {
        const char* name;
        std::function<void(const fs::path& folder)> breakIt;  // makes the next write fail
        fs::path target;  // relative to the folder: what must still hold the old contents
    };
    const Row rows[] = {
        // The temporary file cannot be created: its name is taken by a folder.
        {"temp blocked", [](const fs::path& f) { fs::create_directory(f / SaveStore::kTempFileName); },
         SaveStore::kFileName},
        // The rename fails: the target's name is taken by a folder that is not empty.
        {"target blocked",
         [](const fs::path& f) {
             // The good file moves to "old" so that its bytes can still be compared, and a folder
             // then takes its place.
             fs::rename(f / SaveStore::kFileName, f / "old");
             fs::create_directories(f / SaveStore::kFileName / "inside");
         },
         "old"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row leaves a blocking folder behind, which would make the first write of the next row
        // fail.
        fs::remove_all(folder_);
        Log::Clear();
        SaveStore store;
        store.Open(folder_);
        store.SaveString("Name", "old");
        ASSERT_TRUE(store.Write());
        const std::string old = ReadText(File());

        // The obstacle comes after a good write, so there is an old state that the failed write
        // could damage.
        row.breakIt(folder_);
        store.SaveString("Name", "new");
        EXPECT_FALSE(store.Write());
        // The error must name the save file itself, also in the row where it is the temporary file
        // that cannot be created.
        EXPECT_TRUE(AnyLineHas(Log::Errors(), File().string())) << row.name;
        EXPECT_EQ(ReadText(folder_ / row.target), old);
        // A failed rename must not leave the temporary file behind. The other row is left out
        // because there the temporary name belongs to the blocking folder.
        if (std::string(row.name) == "target blocked") {
            EXPECT_FALSE(fs::exists(folder_ / SaveStore::kTempFileName));
        }
    }
}

// --- unreadable files ---------------------------------------------------------------------------------------

TEST_F(SaveStoreTest, UnreadableFileIsKeptAsideWithAWarningAndTheStoreStartsEmpty) {
    // Text of a valid save with ten values; half of it serves as the truncated row below, so that
    // row is cut from the store's real output. The file is then removed.
    std::string good;
    {
        SaveStore s;
        s.Open(folder_);
        for (int i = 0; i < 10; ++i) s.SaveString("Key" + std::to_string(i), "value number " + std::to_string(i));
        ASSERT_TRUE(s.Write());
        good = ReadText(File());
        fs::remove(File());
    }
    struct Row {
        const char* name;
        std::string content;
        const char* reason;  // a part of the logged reason
    };
    // The rows go from the outside in: not JSON at all, JSON of the wrong kind, a wrong format
    // mark, then a wrong list. The format must be the number 1; the text "1" is refused as
    // unknown.
    const Row rows[] = {
        {"garbage", "\x01\x02 this is not a save file", "not valid JSON"},
        {"truncated", good.substr(0, good.size() / 2), "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"invalid UTF-8 in a string", "{\"format\":1,\"values\":[{\"k\":\"\xff\",\"t\":\"int\",\"v\":1}]}",
         "not valid JSON"},
        {"not an object", "[1, 2, 3]", "not a JSON object"},
        {"no format", "{\"values\":[]}", "unknown format"},
        {"other format", "{\"format\":2,\"values\":[]}", "unknown format"},
        {"format as text", "{\"format\":\"1\",\"values\":[]}", "unknown format"},
        {"values not a list", "{\"format\":1,\"values\":{\"Coins\":5}}", "no \"values\" list"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Log::Clear();
        WriteText(File(), row.content);

        SaveStore store;
        store.Open(folder_);
        EXPECT_EQ(store.Count(), 0u);
        // The file was moved, not copied: its name is free again and the single kept file has the
        // same bytes, so the player's data can still be recovered by hand.
        EXPECT_FALSE(fs::exists(File()));
        const auto kept = KeptFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadText(kept[0]), row.content);
        // The path and the reason must stand in one line. The next check asks that a warning also
        // names the kept file, so that it can be found.
        EXPECT_TRUE(AnyLineHas(Log::Warnings(), File().string(), row.reason)) << Log::Warnings().size();
        EXPECT_TRUE(AnyLineHas(Log::Warnings(), kept[0].filename().string()));

        // The store is usable: the next write makes a good file.
        store.SaveInt("Level", 3);
        ASSERT_TRUE(store.Write());
        SaveStore reader;
        reader.Open(folder_);
        EXPECT_EQ(reader.LoadInt("Level"), 3);
    }
}

TEST_F(SaveStoreTest, AFolderInPlaceOfTheFileIsKeptAside) {
    // Creates a folder under the save file's own name, with something inside it.
    fs::create_directories(File() / "x");
    SaveStore store;
    store.Open(folder_);
    EXPECT_EQ(store.Count(), 0u);
    ASSERT_EQ(KeptFiles().size(), 1u);
    // The folder was moved as a whole with its contents. Its name is free afterwards, which the
    // write at the end needs in order to succeed.
    EXPECT_TRUE(fs::is_directory(KeptFiles()[0] / "x"));
    EXPECT_TRUE(AnyLineHas(Log::Warnings(), File().string(), "it is a directory"));
    ASSERT_TRUE(store.Write());
}

TEST_F(SaveStoreTest, EarlierKeptFilesAreNeverReplaced) {
    fs::create_directories(folder_);
    const std::string contents[] = {"first broken", "second broken", "third broken"};
    // The three opens follow each other within moments, so the names of the kept files must differ
    // even when they are made at almost the same time.
    for (const std::string& c : contents) {
        WriteText(File(), c);
        SaveStore store;
        store.Open(folder_);
    }
    const auto kept = KeptFiles();
    ASSERT_EQ(kept.size(), 3u);
    std::vector<std::string> found;
    for (const auto& k : kept) found.push_back(ReadText(k));
    // Sorted by content, so the check does not depend on how the names of the kept files are
    // ordered.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"first broken", "second broken", "third broken"}));
}

TEST_F(SaveStoreTest, BadEntriesAreSkippedTheGoodOnesKeptAndTheFileCopiedAside) {
    fs::create_directories(folder_);
    // Numbers fail at different limits: 2147483648 is one above the largest int32, 1e39 exceeds a
    // float (about 3.4e38), and the 1e400 values and the 400 digits exceed even a double. Such a
    // number must cost its own entry and not the whole file. The last three entries lack a key,
    // repeat "Coins" and are no object at all.
    const std::string text = R"({"format":1,"values":[
        {"k":"Coins","t":"float","v":120.5},
        {"k":"Level","t":"int","v":4},
        {"k":"Name","t":"text","v":"Ann"},
        {"kh":"ff4b","t":"text","vh":"c328"},
        {"k":"ElderFound","t":"bool","v":true},
        {"k":"Big","t":"int","v":2147483648},
        {"k":"Fraction","t":"int","v":1.5},
        {"k":"Huge","t":"float","v":1e39},
        {"k":"AsText","t":"float","v":"3"},
        {"k":"Flag","t":"bool","v":1},
        {"k":"Odd","t":"colour","v":1},
        {"k":"NoValue","t":"text"},
        {"k":"BadHex","t":"text","vh":"zz"},
        {"k":"BadBits","t":"float","bits":-1},
        {"k":"Below","t":"float","v":-1e400},
        {"k":"Over","t":"int","v":1E+400},
        {"k":"Digits","t":"int","v":)" +
                             std::string(400, '9') + R"(},
        {"k":"Text -1e400","t":"text","v":"-1e400 \" 1e999"},
        {"t":"int","v":1},
        {"k":"Coins","t":"float","v":1.0},
        7
    ]})";
    WriteText(File(), text);
    SaveStore store;
    store.Open(folder_);

    // Kept are Coins, Level, Name, the entry with the hex key, ElderFound and "Text -1e400".
    EXPECT_EQ(store.Count(), 6u);
    // Looks like an oversized number inside a text, next to an escaped quote; handling of such
    // numbers must leave strings untouched.
    EXPECT_EQ(store.LoadString("Text -1e400"), "-1e400 \" 1e999");
    // Of two entries with the same key the first wins: 120.5 stays and the later 1.0 is skipped
    // with a warning.
    EXPECT_EQ(store.LoadFloat("Coins"), 120.5f);
    EXPECT_EQ(store.LoadInt("Level"), 4);
    EXPECT_EQ(store.LoadString("Name"), "Ann");
    // Keys and values that are not valid UTF-8 are stored as hex under "kh" and "vh": ff4b is the
    // byte FF followed by "K", and c328 gives the two bytes C3 28.
    EXPECT_EQ(store.LoadString("\xffK"), "\xc3\x28");
    EXPECT_TRUE(store.LoadBool("ElderFound"));
    for (const char* key : {"Big", "Fraction", "Huge", "AsText", "Flag", "Odd", "NoValue", "BadHex", "BadBits", "Below",
                            "Over", "Digits"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store.HasKey(key));
        EXPECT_TRUE(AnyLineHas(Log::Warnings(), "\"" + std::string(key) + "\""));
    }
    // The 15 are the 12 keys listed above plus the entry without a key, the second "Coins" and the
    // bare 7.
    EXPECT_EQ(Log::Warnings().size(), 15u + 1u);  // one per skipped entry and one summary
    EXPECT_TRUE(fs::exists(File()));
    // Unlike a file that cannot be read at all, this one stays in place unchanged and a copy is
    // set aside, so the skipped entries are not lost when the next write replaces the file.
    EXPECT_EQ(ReadText(File()), text);
    const auto kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadText(kept[0]), text);
}

}  // namespace
}  // namespace pl
