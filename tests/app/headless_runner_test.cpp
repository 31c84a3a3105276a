// The headless runner as tools use it: presets, the report and the save file written at the orderly end.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/options.h"

namespace pl::app {
namespace {

namespace fs = std::filesystem;

// The process id and the object's own address make the name, so two objects alive at once cannot
// share a folder. The folder goes with the object, so a test must read its reports before it ends.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("pl-headless-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// The arguments pass through a shell, so quotes in them group words: 'Name=text:Ann: "the" best'
// reaches the game as one argument with its double quotes kept.
int RunGame(const std::string& args) {
    const std::string cmd = std::string(POWDERLINE_BINARY) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Throws when the file is absent or is not JSON, which ends the calling test as a failure.
nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

TEST(HeadlessRunner, PresetsReachTheReportAndTheSaveFile) {
    TempDir dir;
    const fs::path report = dir.path / "r.json";
    // One preset for each type: float, int, bool and text. The text holds a colon, spaces and
    // quotes to show that they survive both the parsing and the report.
    ASSERT_EQ(RunGame("--headless --frames 12 --dt 0.01 --seed 3 --data-dir " + dir.path.string() +
                      " --save Coins=float:12.5 --save Level=int:3 --save ToggleShadows=bool:false"
                      " --save 'Name=text:Ann: \"the\" best' --report " +
                      report.string()),
              0);
    const auto r = ReadJson(report);
    EXPECT_EQ(r["frames"], 12);
    // No --scene was given, so this is the scene a run starts in by default.
    EXPECT_EQ(r["scene"], 0);
    EXPECT_EQ(r["timeScale"], 1.0);
    EXPECT_EQ(r["saved"]["Coins"]["type"], "float");
    // 12.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(r["saved"]["Coins"]["value"], 12.5);
    EXPECT_EQ(r["saved"]["Level"]["value"], 3);
    EXPECT_EQ(r["saved"]["ToggleShadows"]["value"], false);
    EXPECT_EQ(r["saved"]["Name"]["value"], "Ann: \"the\" best");
    EXPECT_TRUE(r["log"]["warnings"].is_array());
    EXPECT_TRUE(r["objects"].is_object());
    EXPECT_TRUE(fs::exists(dir.path / "Save_0.data")) << "the orderly end writes the store";

    // A second run reads the file back before its first scene.
    const fs::path report2 = dir.path / "r2.json";
    // Has no --save, so the Level of 3 can only come from the file that the first run left in the
    // same folder.
    ASSERT_EQ(RunGame("--headless --frames 1 --data-dir " + dir.path.string() + " --report " + report2.string()), 0);
    EXPECT_EQ(ReadJson(report2)["saved"]["Level"]["value"], 3);
}

TEST(HeadlessRunner, TerminationSignalQuitsInOrderAndWritesTheStore) {
    TempDir dir;
    // A run far longer than the test; SIGTERM ends it after its current frame and the store is written, but
    // the run was cut short: the status says so (128 + SIGTERM) and so does the report.
    const fs::path cut = dir.path / "cut.json";
    // The game runs in the background so that the shell can take its process id from $!, signal it
    // after a second and pass on its status through wait.
    const std::string cmd = std::string(POWDERLINE_BINARY) + " --headless --frames 100000000 --data-dir " +
                            dir.path.string() + " --save Level=int:7 --report " + cut.string() +
                            " >/dev/null 2>&1 & pid=$!; sleep 1; kill -TERM $pid; wait $pid";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // With SIGTERM as 15 this is 143. A shell's wait gives the same number for a process that the
    // signal killed outright, so the report and the stored Level below are what show an orderly
    // end.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(ReadJson(cut)["interrupted"], true);
    const fs::path report = dir.path / "r.json";
    ASSERT_EQ(RunGame("--headless --frames 1 --data-dir " + dir.path.string() + " --report " + report.string()), 0);
    EXPECT_EQ(ReadJson(report)["saved"]["Level"]["value"], 7);
}

TEST(HeadlessRunner, TheReportCountsTheRenderersThatTheCullingSwitchedOff) {
    TempDir dir;
    const fs::path report = dir.path / "r.json";
    // Two checks of the run scene's visibility culling (every 0.5 s); decor spinning out of view is switched off.
    ASSERT_EQ(RunGame("--headless --scene 2 --frames 90 --dt 0.0125 --seed 3 --data-dir " + dir.path.string() +
                      " --report " + report.string()),
              0);
    const auto r = ReadJson(report)["renderers"];
    EXPECT_GT(r["culled"].get<int>(), 0);
    // Not an equality: a live renderer may be neither drawn nor culled.
    EXPECT_LE(r["drawn"].get<int>() + r["culled"].get<int>(), r["live"].get<int>());
    EXPECT_LT(r["drawn"].get<int>(), r["live"].get<int>());
}

TEST(HeadlessRunner, BadArgumentsExitNonZero) {
    TempDir dir;
    // Covers values out of range, a misspelt type, an unknown option, files in a folder that does
    // not exist and malformed or zero screen sizes. The loop variable is a std::string so that the
    // data folder can be appended with +.
    for (const std::string bad :
         {"--headless --frames -3", "--headless --scene 99 --frames 1", "--headless --save Coins=flot:1",
          "--headless --nonsense", "--headless --frames 1 --report /nonexistent-dir/r.json",
          "--headless --frames 1 --input /nonexistent-dir/in.json", "--headless --frames 1 --screen 12x",
          "--headless --frames 1 --screen 0x0"}) {
        // Any status but 0 will do, -1 from RunGame included.
        EXPECT_NE(RunGame(bad + " --data-dir " + dir.path.string()), 0) << bad;
    }
}

TEST(PresetSaves, ParseTable) {
    struct Case {
        const char* arg;
        bool ok;
    };
    // The int cases sit on the 32-bit edge: -2147483648 is the lowest value and passes, 2147483648
    // is one above the highest and fails. 1e-50 is too small for a float and is refused instead of
    // becoming 0. An empty text is valid, an empty key is not.
    for (const Case c : {Case{"A=bool:true", true},       Case{"A=bool:yes", false},    Case{"A=int:-2147483648", true},
                         Case{"A=int:2147483648", false}, Case{"A=int:1.5", false},     Case{"A=float:1e3", true},
                         Case{"A=float:nan", false},      Case{"A=text:", true},        Case{"A=text:a=b:c", true},
                         Case{"=int:1", false},           Case{"A:int=1", false},       Case{"A=int", false},
                         Case{"A=int: 5", false},         Case{"A=int:-", false},       Case{"A=int:0x10", false},
                         Case{"A=float:0x1p3", false},    Case{"A=float:1e-50", false}, Case{"A=float:.5", true},
                         Case{"A=float:-2.5e-3", true},   Case{"A=float:1e", false},    Case{"A=float:inf", false}}) {
        PresetSave p;
        // ParsePresetSave returns an error text, so empty means accepted.
        EXPECT_EQ(ParsePresetSave(c.arg, p).empty(), c.ok) << c.arg;
    }
    PresetSave p;
    // The key ends at the first = and the type at the first colon after it; later ones belong to
    // the value. This gives the key Quest#1, the type text and the value a=b:c.
    ASSERT_TRUE(ParsePresetSave("Quest#1=text:a=b:c", p).empty());
    EXPECT_EQ(p.key, "Quest#1");
    EXPECT_EQ(p.text, "a=b:c");
}

}  // namespace
}  // namespace pl::app
