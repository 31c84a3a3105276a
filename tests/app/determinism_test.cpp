// One seed and one input script give the same run: two headless runs from the same empty data folder write
// byte-identical reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pl::app {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // An unreadable file gives an empty string, which the size check in the test catches.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Determinism, OneSeedAndOneScriptGiveIdenticalReports) {
    const fs::path root = fs::temp_directory_path() / ("powderline-determinism-" + std::to_string(::getpid()));
    const fs::path data = root / "data";
    const std::string script = std::string(POWDERLINE_SOURCE_DIR) + "/tests/soak/soak_script.json";
    std::string reports[2];
    for (int i = 0; i < 2; ++i) {
        // Emptied before each run, or the second would start from what the first saved. The path
        // stays the same, so the two commands differ only in the report's name.
        fs::remove_all(data);
        fs::create_directories(data);
        const fs::path report = root / ("report" + std::to_string(i) + ".json");
        const std::string cmd =
            std::string(POWDERLINE_BINARY) + " --headless --scene 2 --frames 4000 --dt 0.0166667 --seed 77 --input '" +
            script + "' --data-dir '" + data.string() + "' --report '" + report.string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        reports[i] = ReadText(report);
    }
    // Two unreadable reports would compare equal as empty strings, so a real size is required
    // first.
    ASSERT_GT(reports[0].size(), 100u);
    EXPECT_EQ(reports[0], reports[1]);
    // Shows that the runs went the full 4000 frames and were not merely cut short alike. The
    // search depends on the report's spacing after the colon.
    EXPECT_NE(reports[0].find("\"frames\": 4000"), std::string::npos);
    fs::remove_all(root);
}

}  // namespace
}  // namespace pl::app
