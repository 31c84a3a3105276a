// The powderline binary's offscreen modes, as CI and tools run them (SDL's offscreen video driver).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "platform/render/gl/png_file.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("pl-render-cli-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

struct Result {
    int code = -1;
    std::string output;
};

Result RunGame(const std::string& args) {
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " +
                            std::string(POWDERLINE_BINARY) + " " + args + " 2>&1";
    Result r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool NoGl(const Result& r) { return r.code == 1 && r.output.find("no OpenGL 3.3 context") != std::string::npos; }

TEST(RenderCli, AScreenshotIsAPngOfTheScreenSize) {
    TempDir dir;
    const fs::path shot = dir.path / "shot.png";
    const Result r = RunGame("--screenshot " + shot.string() + " --frames 3 --scene 0 --screen 320x180 --data-dir " +
                             dir.path.string());
    if (NoGl(r)) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.code, 0) << r.output;
    const auto img = LoadPng(shot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 320);
    EXPECT_EQ(img->height, 180);
}

TEST(RenderCli, TheBenchmarkEndsWithItsFpsLine) {
    TempDir dir;
    const Result r =
        RunGame("--render-benchmark --frames 8 --scene 0 --screen 320x180 --data-dir " + dir.path.string());
    if (NoGl(r)) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.code, 0) << r.output;
    std::string last = r.output;
    while (!last.empty() && last.back() == '\n') last.pop_back();
    last = last.substr(last.rfind('\n') + 1);
    EXPECT_TRUE(std::regex_match(last, std::regex(R"(fps [0-9]+\.[0-9] p99_ms [0-9]+\.[0-9]{2})"))) << last;
}

// The benchmark plays an input script as the other hosts do: the ride script swipes to push off, and a bad
// script is refused before anything is drawn.
TEST(RenderCli, TheBenchmarkPlaysAnInputScript) {
    TempDir dir;
    const fs::path report = dir.path / "report.json";
    const std::string ride = std::string(POWDERLINE_SOURCE_DIR) + "/bench/ride.json";
    // The script's swipes are in pixels of the default 1280x720 screen.
    const Result r = RunGame("--render-benchmark --frames 240 --scene 2 --input " + ride + " --report " +
                             report.string() + " --data-dir " + dir.path.string());
    if (NoGl(r)) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in);
    // Its three swipes pumped the start speed up from the bare 600 (the ride itself begins at 50 m).
    EXPECT_GT(j["run"]["rider"]["playerSpeed"].get<double>(), 1000.0);

    const fs::path bad = dir.path / "bad.json";
    std::ofstream(bad) << R"([{"frame": 3, "type": "tap", "target": "NoSuchButton"}])";
    const Result refused = RunGame("--render-benchmark --frames 20 --scene 0 --screen 320x180 --input " + bad.string() +
                                   " --data-dir " + dir.path.string());
    EXPECT_EQ(refused.code, 2) << refused.output;
    EXPECT_NE(refused.output.find("NoSuchButton"), std::string::npos) << refused.output;
}

}  // namespace
}  // namespace pl
