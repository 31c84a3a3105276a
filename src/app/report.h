#pragma once
// The headless run's JSON report: frames, scene, time scale, saved values, log warnings and errors, and the
// live objects counted by tag. Key names are stable: tests and tools read them.
#include <filesystem>
#include <string>

namespace pl::app {

struct ReportInput {
    int frames = 0;
    int scene = 0;
};

// Writes the report; false (with a message on stderr) when the file cannot be written.
bool WriteReport(const std::filesystem::path& file, const ReportInput& in);
[[nodiscard]] std::string BuildReportText(const ReportInput& in);

} // namespace pl::app
