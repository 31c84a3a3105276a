#pragma once
// The command line of the powderline executable.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pl::app {

struct PresetSave {
    enum class Type { Bool, Int, Float, Text };
    std::string key;
    Type type;
    bool b = false;
    std::int32_t i = 0;
    float f = 0.f;
    std::string text;
};

struct Options {
    bool headless = false;
    int frames = 0;
    double dt = 1.0 / 120.0;
    int scene = 0;
    std::optional<std::uint32_t> seed;
    std::optional<std::filesystem::path> dataDir;
    // Folder of the data tables; the one found next to the game when not given.
    std::optional<std::filesystem::path> tables;
    std::vector<PresetSave> saves;
    std::optional<std::filesystem::path> report;
    // Scripted pointer events and presses (headless).
    std::optional<std::filesystem::path> input;
    int screenWidth = 1280;
    int screenHeight = 720;
    // Desktop: render `frames` frames (at least one) on the manual clock into a hidden window and save the
    // last as a PNG of the screen size.
    std::optional<std::filesystem::path> screenshot;
    // Desktop: render `frames` frames (600 when not given) offscreen at the screen size with the pointer held
    // at the screen's centre and print the frame rate.
    bool renderBenchmark = false;
    // Headless: the report also holds a "trace" entry after every N-th frame (0: no trace).
    int reportEvery = 0;
    // How every advertisement shown ends, after its normal duration (null: as the player makes it end).
    enum class AdResult { Completed, Skipped, Failed };
    std::optional<AdResult> adResult;
    // The services settings file (instead of $POWDERLINE_SERVICES_CONFIG or the data folder's one).
    std::optional<std::filesystem::path> servicesFile;
    // The network reads as unreachable.
    bool offline = false;
    // Exit status 3 when any error was logged.
    bool strict = false;
};

// Parses a "KEY=TYPE:VALUE" preset; returns an error text, empty on success.
[[nodiscard]] std::string ParsePresetSave(const std::string& arg, PresetSave& out);

// Parses argv. Returns -1 to go on, or an exit code (0 after --help, 2 after an error, with the message
// written to stderr).
[[nodiscard]] int ParseOptions(int argc, char** argv, Options& out);

}  // namespace pl::app
