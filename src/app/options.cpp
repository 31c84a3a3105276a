/*
 * Turns the command line into an Options value, refusing bad input with a message on standard
 * error and status 2. CLI11 does the first pass: it fills the flags and a few range-checked
 * numbers directly and leaves most other values as text. ParseOptions then checks those texts in a
 * fixed sequence and stops at the first bad one. Saved-value presets go through ParsePresetSave,
 * whose float values obey the same strict decimal format as the frame time.
 */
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

namespace {

// [-]digits[.digits][(e|E)[+-]digits], or [-].digits...: what a person writes as a decimal number.
bool IsDecimal(const std::string& v) {
    // The index only moves forward: each part of the number consumes what it matches, and the text
    // is accepted if nothing is left over. "12.5e-3" passes whole, while "0x10", "inf" and " 1",
    // which strtod would take, are refused.
    std::size_t i = 0;
    const auto digitsFrom = [&](std::size_t& at) {
        const std::size_t start = at;
        while (at < v.size() && v[at] >= '0' && v[at] <= '9') ++at;
        return at - start;
    };
    if (i < v.size() && v[i] == '-') ++i;
    // Digits on both sides of the point are added up, so "5." and ".5" have one digit each and
    // pass, while "." and "-" have none and fail.
    std::size_t n = digitsFrom(i);
    if (i < v.size() && v[i] == '.') {
        ++i;
        n += digitsFrom(i);
    }
    if (n == 0) return false;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        // An exponent mark needs a digit of its own: "1e" and "1e+" are refused here.
        if (digitsFrom(i) == 0) return false;
    }
    return i == v.size();
}

}  // namespace

// Splits at the first '=' and then at the first ':' after it, so "name=text:a:b=c" gives the key
// "name", the type "text" and the value "a:b=c". On an error, out may already have its key and
// type set; use it only when the returned text is empty.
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
        if (value == "true" || value == "1")
            out.b = true;
        else if (value == "false" || value == "0")
            out.b = false;
        else
            return "bad bool value '" + value + "' for " + out.key + " (true, false, 1 or 0)";
    } else if (type == "int") {
        out.type = PresetSave::Type::Int;
        // Plain decimal digits with an optional minus sign: no spaces, no plus, no other bases.
        const bool digits = !value.empty() &&
                            value.find_first_not_of("0123456789", value[0] == '-' ? 1 : 0) == std::string::npos &&
                            value != "-";
        // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
        // reject a good number.
        errno = 0;
        char* end = nullptr;
        const long long v = digits ? std::strtoll(value.c_str(), &end, 10) : 0;
        // Two limits are at work: 99999999999999999999 overflows long long and shows up as ERANGE,
        // while 2147483648 fits long long and is caught by the 32-bit bounds. Past this test the
        // cast loses nothing.
        if (!digits || errno == ERANGE || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return "bad int value '" + value + "' for " + out.key + " (a whole number of 32 bits)";
        out.i = static_cast<std::int32_t>(v);
    } else if (type == "float") {
        out.type = PresetSave::Type::Float;
        // strtof alone would also take leading spaces, hexadecimal, "inf" and "nan", so the format
        // is checked first.
        if (!IsDecimal(value)) return "bad float value '" + value + "' for " + out.key + " (a decimal number)";
        errno = 0;
        char* end = nullptr;
        const float v = std::strtof(value.c_str(), &end);
        // An overflow such as 1e39 comes back as infinity. strtof sets ERANGE for it too, so this
        // test must come before the errno test to give the right message.
        if (*end != '\0' || !std::isfinite(v))
            return "bad float value '" + value + "' for " + out.key + " (out of the float range)";
        // What still has ERANGE here is an underflow: 1e-60 gives a finite result, and only errno
        // tells that the written number was lost.
        if (errno == ERANGE) return "bad float value '" + value + "' for " + out.key + " (too small for a float)";
        out.f = v;
    } else if (type == "text") {
        out.type = PresetSave::Type::Text;
        // Taken as it stands, without trimming; "KEY=text:" stores an empty text.
        out.text = value;
    } else {
        return "unknown type '" + type + "' for " + out.key + " (bool, int, float or text)";
    }
    return {};
}

// Absent options leave their fields of out untouched, so the defaults are those of Options. When
// the result is not -1, out may be partly filled.
int ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Powderline: a one-finger snowboard endless-runner"};
    std::vector<std::string> saves;
    std::string frames, dt, dataDir, report, input, screen, screenshot, adResult, services;
    std::string tables;
    // -1 marks the seed as not given; the option's range check admits 0 to 4294967295, so no given
    // value can collide with it.
    std::int64_t seed = -1;
    auto* headless = cli.add_flag("--headless", out.headless, "run without a window on the manual clock");
    cli.add_option("--frames", frames, "frames to run (headless, screenshot, benchmark; window: quit after)");
    cli.add_option("--dt", dt, "seconds per headless frame (0.000001 to 1; default 1/120)");
    cli.add_option("--scene", out.scene, "build index of the first scene")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", seed, "seed of the game's random source")->check(CLI::Range(0LL, 4294967295LL));
    // The option pointer is kept because an empty value and an absent option both leave the string
    // empty; count() tells them apart.
    auto* dataDirOption = cli.add_option("--data-dir", dataDir, "folder of the save file (not empty)");
    auto* tablesOption =
        cli.add_option("--tables", tables, "folder of the data tables (default: the data folder next to the game)");
    cli.add_option("--save", saves, "preset a saved value: KEY=TYPE:VALUE (bool, int, float, text)");
    cli.add_option("--report", report, "write a JSON report of the run here (fields: src/app/report.h)");
    cli.add_option("--report-every", out.reportEvery,
                   "with --report: add a \"trace\" entry (frame, timeScale, scene, run) every N frames")
        ->check(CLI::Range(1, 100000000));
    // A headless run, a screenshot and a render benchmark rule each other out: excludes makes the
    // parse fail when two of them are given.
    auto* shot = cli.add_option("--screenshot", screenshot,
                                "render --frames frames on the manual clock and save the last as a PNG here")
                     ->excludes(headless);
    cli.add_flag("--render-benchmark", out.renderBenchmark,
                 "render --frames frames (600) offscreen with the pointer held (or as --input says); prints "
                 "'fps F p99_ms M'")
        ->excludes(headless)
        ->excludes(shot);
    cli.add_option(
        "--input", input,
        "JSON list of scripted events (headless, screenshot, render benchmark): down/move/up x y, press/tap target "
        "[wait], text, key backspace|enter|escape, focus on, pause on, crash; see src/app/input_script.h");
    cli.add_option("--screen", screen, "screen size WxH in pixels (default 1280x720; the window's size in points)");
    cli.add_option("--ad-result", adResult, "how every advertisement shown ends: completed (default), skipped, failed")
        ->check(CLI::IsMember({"completed", "skipped", "failed"}));
    auto* servicesOption =
        cli.add_option("--services", services, "the services settings file to use (else $POWDERLINE_SERVICES_CONFIG)");
    cli.add_flag("--offline", out.offline, "the network reads as unreachable");
    cli.add_flag("--strict", out.strict, "exit status 3 when any error was logged");
    cli.footer(
        "Exit status: 0 done; 1 a report, screenshot or save write failed; 2 bad arguments or input "
        "script; 3 --strict and an error was logged; 128+N cut short by signal N.");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives as a ParseError too; exit prints the help or the message and returns 0
        // for help. CLI11's error codes are folded into 2, since other statuses have their own
        // meaning in the footer.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    const auto refuse = [](const std::string& message) {
        std::cerr << message << "\n";
        return 2;
    };
    if (!frames.empty()) {
        const bool digits = frames.find_first_not_of("0123456789") == std::string::npos;
        errno = 0;
        const long long n = digits ? std::strtoll(frames.c_str(), nullptr, 10) : -1;
        // The cap of one billion also keeps the value within an int for the cast below.
        if (!digits || errno == ERANGE || n > 1000000000LL)
            return refuse("--frames: expected a whole number of frames from 0 to 1000000000, got '" + frames + "'");
        out.frames = static_cast<int>(n);
    }
    if (!dt.empty()) {
        char* end = nullptr;
        const double v = std::strtod(dt.c_str(), &end);
        // Zero and negative steps fail the lower bound, and so does an underflow such as 1e-400,
        // so no errno test is needed.
        if (!IsDecimal(dt) || *end != '\0' || !std::isfinite(v) || !(v >= 1e-6) || v > 1.0)
            return refuse("--dt: expected seconds per frame from 0.000001 to 1, got '" + dt + "'");
        out.dt = v;
    }
    if (dataDirOption->count() > 0) {
        if (dataDir.empty()) return refuse("--data-dir: the folder name is empty");
        out.dataDir = dataDir;
    }
    for (const std::string& s : saves) {
        PresetSave p;
        // A new p is parsed in each round, so a refused preset never enters out.saves. Presets
        // keep their command-line order, and repeated keys are not merged.
        if (std::string err = ParsePresetSave(s, p); !err.empty()) return refuse("--save: " + err);
        out.saves.push_back(std::move(p));
    }
    if (seed >= 0) out.seed = static_cast<std::uint32_t>(seed);
    if (tablesOption->count() > 0) {
        std::error_code ec;
        // With the error_code overload, a missing path gives false instead of an exception.
        if (tables.empty() || !std::filesystem::is_directory(tables, ec)) {
            std::cerr << "--tables: '" << tables << "' is not a folder\n";
            return 2;
        }
        out.tables = tables;
    }
    if (!report.empty()) out.report = report;
    if (!screenshot.empty()) out.screenshot = screenshot;
    if (!input.empty()) out.input = input;
    if (servicesOption->count() > 0) {
        if (services.empty()) return refuse("--services: the file name is empty");
        out.servicesFile = services;
    }
    // The parser has already refused other words, so when none of the three matches, out.adResult
    // stays as it was.
    if (adResult == "completed")
        out.adResult = Options::AdResult::Completed;
    else if (adResult == "skipped")
        out.adResult = Options::AdResult::Skipped;
    else if (adResult == "failed")
        out.adResult = Options::AdResult::Failed;
    if (!screen.empty()) {
        int w = 0, h = 0;
        char tail = 0;
        // The trailing %c detects leftovers: "1280x720" converts two items and passes,
        // "1280x720px" converts three and "1280" only one, so both are refused.
        if (std::sscanf(screen.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384)
            return refuse("--screen: expected WxH (16 to 16384 pixels each), got '" + screen + "'");
        out.screenWidth = w;
        out.screenHeight = h;
    }
    return -1;
}

}  // namespace pl::app
