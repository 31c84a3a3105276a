// Where the game finds its data tables: next to the installed or built executable, from any working folder,
// or the folder that --tables names; a missing or broken table is logged and its scenes still run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app_test_files.h"
#include "platform/core/application.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

using test::ReadText;
using test::TempDir;

// Runs `command` in the folder `cwd`; its exit status.
int RunIn(const fs::path& cwd, const std::string& command) {
    // The single quotes keep a folder name with spaces as one shell word, and && skips the command
    // when cd fails, so the status is then that of cd.
    const std::string cmd = "cd '" + cwd.string() + "' && " + command + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system gives a wait status, not an exit code, so it is unpacked first. A shell that did
    // not exit normally gives -1, which no expected status here (0 or 2) equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A report that is absent or not JSON gives the single line "no report", which a failed check for
// an expected message then prints as the first error.
std::vector<std::string> ReportErrors(const fs::path& report) {
    // The false turns parse exceptions off: bad text, including the empty string ReadText gives
    // for an unreadable file, comes back as a discarded value.
    const nlohmann::json r = nlohmann::json::parse(ReadText(report), nullptr, false);
    if (r.is_discarded() || !r.contains("log")) return {"no report"};
    return r["log"]["errors"].get<std::vector<std::string>>();
}

// Looks for a plain substring, letter case included, so a caller need not know the whole log line.
// An empty list gives false.
bool AnyHas(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Both the install check and the broken-table cases walk this list. A case's table must be spelt
// as it is here, because the copy loop leaves it out by comparing names.
constexpr const char* kTables[] = {"boards.json", "cabin_items.json", "levels.json", "quests.json", "dialogue.json"};

TEST(DataFolder, TheBuildTreeCopyIsFoundNextToTheExecutable) {
    const std::vector<fs::path> candidates = Application::DataPathCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[1], fs::path(POWDERLINE_BUILD_DIR) / "data");
    // Comparing bytes makes a stale build copy of an edited table fail, not just an absent one.
    for (const char* t : kTables)
        EXPECT_EQ(ReadText(Application::dataPath() / t), ReadText(fs::path(POWDERLINE_SOURCE_DIR) / "data" / t)) << t;
}

TEST(DataFolder, TheSourceTreePathIsNotBuiltIntoTheGame) {
    const std::string binary = ReadText(POWDERLINE_BINARY);
    // In an empty string the search below would find nothing and pass without having looked at the
    // game, so the read is checked first.
    ASSERT_FALSE(binary.empty());
    // The string holds the whole executable, zero bytes included, so the search does not stop at
    // the first of them. Only the path of the data folder counts; the source folder's own path may
    // occur.
    EXPECT_EQ(binary.find(std::string(POWDERLINE_SOURCE_DIR) + "/data"), std::string::npos);
}

TEST(DataFolder, AnInstalledTreeRunsFromAnyFolder) {
    TempDir dir("pl-datafolder");
    const fs::path prefix = dir.path / "prefix";
    // An ASSERT, because the rest of the test runs the executable that this step installs under
    // the temporary prefix.
    ASSERT_EQ(RunIn(dir.path, std::string("'") + POWDERLINE_CMAKE + "' --install '" + POWDERLINE_BUILD_DIR +
                                  "' --prefix '" + prefix.string() + "'"),
              0);
    for (const char* t : kTables) EXPECT_TRUE(fs::is_regular_file(prefix / "share/powderline/data" / t)) << t;
    // From the root folder, with the build tree's copy out of reach: the scenes that read every table.
    for (const int scene : {2, 3, 4}) {
        SCOPED_TRACE(scene);
        // One report per scene keeps the errors of one run from being read as another's; the save
        // folder is shared by all three runs.
        const fs::path report = dir.path / ("r" + std::to_string(scene) + ".json");
        ASSERT_EQ(RunIn("/", "'" + (prefix / "bin/powderline").string() + "' --headless --frames 30 --scene " +
                                 std::to_string(scene) + " --data-dir '" + (dir.path / "save").string() +
                                 "' --report '" + report.string() + "'"),
                  0);
        const std::vector<std::string> errors = ReportErrors(report);
        // Only errors holding one of these words fail the test; others that a run logs are let
        // through.
        for (const char* part : {"table", "Dialogue", "data folder"})
            EXPECT_FALSE(AnyHas(errors, part)) << part << ": " << (errors.empty() ? "" : errors.front());
    }
}

TEST(DataFolder, TablesNamesTheFolderAndEachBrokenTableIsLoggedAsWhatItIs) {
    struct Case {
        const char* name;
        const char* table;
        // Gets the path of a table that was deliberately not copied. A function that does nothing
        // therefore leaves it missing, and the others put a directory or a bad file in its place.
        std::function<void(const fs::path& file)> breakIt;
        int scene;
        std::string error;  // " <file>" follows the table's log name in each line
    };
    // Each stream is a temporary, closed at the end of its statement, so the text is on disk
    // before the game starts. The braces in std::ofstream{f} matter: with parentheses the
    // statement would declare a variable f instead of creating an empty file.
    const Case cases[] = {
        {"boards as a directory", "boards.json", [](const fs::path& f) { fs::create_directories(f); }, 4,
         "cannot be read (it is a directory)"},
        {"boards missing", "boards.json", [](const fs::path&) {}, 4, "cannot be read (it does not exist)"},
        {"cabin items truncated", "cabin_items.json",
         [](const fs::path& f) { std::ofstream(f) << R"({"items": [{"name": "R)"; }, 3, "not valid JSON"},
        {"levels empty", "levels.json", [](const fs::path& f) { std::ofstream{f}; }, 2, "not valid JSON"},
        {"quests as a directory", "quests.json", [](const fs::path& f) { fs::create_directories(f); }, 3,
         "cannot be read (it is a directory)"},
        {"dialogue as a directory", "dialogue.json", [](const fs::path& f) { fs::create_directories(f); }, 2,
         "cannot be read: it is a directory"},
        {"dialogue not an object", "dialogue.json", [](const fs::path& f) { std::ofstream(f) << "[1]"; }, 3,
         "has no \"boxes\" object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is fine on each pass: the running number makes a new folder, and the
        // previous one went with its object.
        TempDir dir("pl-datafolder");
        const fs::path tables = dir.path / "tables";
        fs::create_directories(tables);
        // The other tables are copied intact, so the chosen one is the only table that differs
        // from the source tree.
        for (const char* t : kTables)
            if (std::string(t) != c.table) fs::copy_file(fs::path(POWDERLINE_SOURCE_DIR) / "data" / t, tables / t);
        c.breakIt(tables / c.table);
        const fs::path report = dir.path / "r.json";
        // Status 0 is part of the check: a broken table must be logged without ending the run.
        ASSERT_EQ(RunIn(dir.path, std::string(POWDERLINE_BINARY) + " --headless --frames 60 --scene " +
                                      std::to_string(c.scene) + " --tables '" + tables.string() + "' --data-dir '" +
                                      (dir.path / "save").string() + "' --report '" + report.string() + "'"),
                  0);
        const std::vector<std::string> errors = ReportErrors(report);
        // The path ties the log to the file broken here, and the next check ties it to the kind of
        // damage.
        EXPECT_TRUE(AnyHas(errors, (tables / c.table).string())) << (errors.empty() ? "" : errors.front());
        EXPECT_TRUE(AnyHas(errors, c.error)) << (errors.empty() ? "" : errors.front());
    }
}

TEST(DataFolder, TablesMustNameAFolder) {
    TempDir dir("pl-datafolder");
    std::ofstream(dir.path / "file") << "x";
    // The three cases are a path that does not exist, a regular file and an empty name. The quotes
    // around the value in the command let the empty name arrive as an argument of its own.
    for (const std::string& bad : {(dir.path / "none").string(), (dir.path / "file").string(), std::string()}) {
        SCOPED_TRACE(bad);
        // The exact status matters: a bad folder stops the run with 2, while a bad table inside a
        // good folder still ends with 0.
        EXPECT_EQ(RunIn(dir.path, std::string(POWDERLINE_BINARY) + " --headless --frames 1 --data-dir '" +
                                      dir.path.string() + "' --tables '" + bad + "'"),
                  2);
    }
}

}  // namespace
}  // namespace pl
