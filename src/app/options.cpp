#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>

namespace pl::app {

std::string ParsePresetSave(const std::string& arg, PresetSave& out) {
    const auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) return "expected KEY=TYPE:VALUE, got '" + arg + "'";
    const auto colon = arg.find(':', eq + 1);
    if (colon == std::string::npos) return "expected KEY=TYPE:VALUE, got '" + arg + "'";
    out.key = arg.substr(0, eq);
    const std::string type = arg.substr(eq + 1, colon - eq - 1);
    const std::string value = arg.substr(colon + 1);
    if (type == "bool") {
        out.type = PresetSave::Type::Bool;
        if (value == "true" || value == "1") out.b = true;
        else if (value == "false" || value == "0") out.b = false;
        else return "bad bool value '" + value + "' for " + out.key + " (true, false, 1 or 0)";
    } else if (type == "int") {
        out.type = PresetSave::Type::Int;
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno == ERANGE || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return "bad int value '" + value + "' for " + out.key;
        out.i = static_cast<std::int32_t>(v);
    } else if (type == "float") {
        out.type = PresetSave::Type::Float;
        char* end = nullptr;
        const float v = std::strtof(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !std::isfinite(v)) return "bad float value '" + value + "' for " + out.key;
        out.f = v;
    } else if (type == "text") {
        out.type = PresetSave::Type::Text;
        out.text = value;
    } else {
        return "unknown type '" + type + "' for " + out.key + " (bool, int, float or text)";
    }
    return {};
}

int ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Powderline: a one-finger snowboard endless-runner"};
    std::vector<std::string> saves;
    std::string dataDir, report, input, screen, screenshot;
    std::string tables;
    std::int64_t seed = -1;
    auto* headless = cli.add_flag("--headless", out.headless, "run without a window on the manual clock");
    cli.add_option("--frames", out.frames, "frames to run (headless, screenshot, benchmark; window: quit after)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--dt", out.dt, "seconds per headless frame")->check(CLI::Range(1e-6, 1.0));
    cli.add_option("--scene", out.scene, "build index of the first scene")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", seed, "seed of the game's random source")->check(CLI::Range(0LL, 4294967295LL));
    cli.add_option("--data-dir", dataDir, "folder of the save file");
    auto* tablesOption = cli.add_option("--tables", tables, "folder of the data tables (default: the data folder next to the game)");
    cli.add_option("--save", saves, "preset a saved value: KEY=TYPE:VALUE (bool, int, float, text)");
    cli.add_option("--report", report, "write a JSON report of the run here");
    auto* shot = cli.add_option("--screenshot", screenshot,
                                "render --frames frames on the manual clock and save the last as a PNG here")
                     ->excludes(headless);
    cli.add_flag("--render-benchmark", out.renderBenchmark,
                 "render --frames frames (600) offscreen with the pointer held; prints 'fps F p99_ms M'")
        ->excludes(headless)
        ->excludes(shot);
    cli.add_option("--input", input, "JSON list of scripted pointer events and presses (headless)");
    cli.add_option("--screen", screen, "screen size WxH in pixels (default 1280x720; the window's size in points)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    for (const std::string& s : saves) {
        PresetSave p;
        if (std::string err = ParsePresetSave(s, p); !err.empty()) {
            std::cerr << "--save: " << err << "\n";
            return 2;
        }
        out.saves.push_back(std::move(p));
    }
    if (seed >= 0) out.seed = static_cast<std::uint32_t>(seed);
    if (!dataDir.empty()) out.dataDir = dataDir;
    if (tablesOption->count() > 0) {
        std::error_code ec;
        if (tables.empty() || !std::filesystem::is_directory(tables, ec)) {
            std::cerr << "--tables: '" << tables << "' is not a folder\n";
            return 2;
        }
        out.tables = tables;
    }
    if (!report.empty()) out.report = report;
    if (!screenshot.empty()) out.screenshot = screenshot;
    if (!input.empty()) out.input = input;
    if (!screen.empty()) {
        int w = 0, h = 0;
        char tail = 0;
        if (std::sscanf(screen.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384) {
            std::cerr << "--screen: expected WxH (16 to 16384 pixels each), got '" << screen << "'\n";
            return 2;
        }
        out.screenWidth = w;
        out.screenHeight = h;
    }
    return -1;
}

} // namespace pl::app
