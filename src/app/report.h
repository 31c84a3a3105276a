#pragma once
// The headless run's JSON report. Key names are stable: tests and tools read them; new keys are added, none
// is renamed or dropped.
//   "frames"       frames run; "scene" the active build index; "timeScale" at the end
//   "saved"        every saved value: {KEY: {"type": "bool"|"int"|"float"|"text", "value": V}}
//   "log"          {"warnings": [...], "errors": [...]} (at most Log::kKeep of each)
//   "objects"      live active objects counted by tag
//   "renderers"    mesh renderers {"live", "drawn", "culled"} (see CountRenderers)
//   "pressables"   names of the UI controls and Pressable scene objects a tap reaches, top-most first
//   "run"          the run scene's state (see run_report.h); absent outside the run scene
//   "ui"           one entry per object under an enabled canvas with an enabled UI element, in drawing
//                  order (last drawn last): {"path": "Canvas/Panel/Button" (names from the scene root),
//                  "name", "rect": [x, y, w, h] (screen pixels, origin bottom-left, after layout; under a
//                  world canvas, marked "world": true, the box around its corners through the camera that
//                  draws the frame, null when behind it),
//                  "text" (a Text's raw text, markup included), "shown" (the Text as drawn: without tags,
//                  shortened by its ellipsis to the rect's width), "value"/"min"/"max" (a Slider), "isOn" (a
//                  Toggle), and for an object that takes presses "interactable" and "reachable" (a tap at the
//                  rect's centre is delivered to it by the real hit test)}
//   "camera"       name of the camera that draws the frame (the enabled one of the greatest depth), or null
//   "render"       {"renderScale", "shadowDistance", "shadowResolution", "shadows"} in force
//   "events"       [{"frame": F, "type": T, ...fields}] in order (see EventLog); "eventsDropped" past the cap
//   "counters"     {"objects", "components", "routines", "colliders", "subscriptions"} live at the end
//   "build"        {"version", "commit"} (the commit the binary was configured from, or "unknown")
//   "trace"        with --report-every N: [{"frame", "timeScale", "scene", "run"}] after every N-th frame
//   "crashed"      true after a scripted crash (no orderly quit ran); "interrupted" true after SIGINT/SIGTERM
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace pl::app {

struct ReportInput {
    int frames = 0;
    int scene = 0;
    bool crashed = false;
    bool interrupted = false;
    // A JSON list, or null for no trace.
    nlohmann::json trace;
};

// Mesh renderers of the loaded scenes: `live` on active objects with a mesh to draw, `drawn` those of them
// switched on (what the renderer takes, before its own view test), `culled` those switched off by the
// visibility culling (their object carries a DisableWhenNotVisible).
struct RendererCounts {
    int live = 0;
    int drawn = 0;
    int culled = 0;
};
[[nodiscard]] RendererCounts CountRenderers();

// One trace entry for the frame just run (see "trace").
[[nodiscard]] nlohmann::json TraceEntry(int frame);

// Writes the report; false with the reason on stderr when the file cannot be written whole.
bool WriteReport(const std::filesystem::path& file, const ReportInput& in);
[[nodiscard]] std::string BuildReportText(const ReportInput& in);

}  // namespace pl::app
