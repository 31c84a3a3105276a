#pragma once
// The headless run's JSON report: frames, scene, time scale, saved values, log warnings and errors, and the
// live objects counted by tag, and the mesh renderers live, drawn and culled. Key names are stable: tests and tools read them.
#include <filesystem>
#include <string>

namespace pl::app {

struct ReportInput {
    int frames = 0;
    int scene = 0;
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

// Writes the report; false (with a message on stderr) when the file cannot be written.
bool WriteReport(const std::filesystem::path& file, const ReportInput& in);
[[nodiscard]] std::string BuildReportText(const ReportInput& in);

} // namespace pl::app
