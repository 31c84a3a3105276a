/*
 * Sends each line to the event log, then to the in-memory list of its level, then to the console
 * unless that is silenced. The event log applies its own recording switch and cap.
 */
#include "platform/core/log.h"

#include <spdlog/spdlog.h>

#include "platform/core/event_log.h"

namespace pl {
namespace {

struct LogState {
    std::vector<std::string> infos, warnings, errors;
    bool console = true;
};

LogState& State() {
    static LogState s;
    return s;
}

// Each level has its own list and limit, so a flood of infos cannot crowd out errors.
void Keep(std::vector<std::string>& into, std::string_view line) {
    if (into.size() < Log::kKeep) into.emplace_back(line);
}

}  // namespace

void Log::Info(std::string_view line) {
    EventLog::Emit("log", {{"level", "info"}, {"text", line}});
    Keep(State().infos, line);
    // The line is passed as an argument, not as the format, so braces in it print unchanged.
    if (State().console) spdlog::info("{}", line);
}

void Log::Warning(std::string_view line) {
    EventLog::Emit("log", {{"level", "warning"}, {"text", line}});
    Keep(State().warnings, line);
    if (State().console) spdlog::warn("{}", line);
}

void Log::Error(std::string_view line) {
    EventLog::Emit("log", {{"level", "error"}, {"text", line}});
    Keep(State().errors, line);
    if (State().console) spdlog::error("{}", line);
}

const std::vector<std::string>& Log::Warnings() { return State().warnings; }
const std::vector<std::string>& Log::Errors() { return State().errors; }
const std::vector<std::string>& Log::Infos() { return State().infos; }

// Leaves the console switch and the events already emitted alone.
void Log::Clear() {
    State().infos.clear();
    State().warnings.clear();
    State().errors.clear();
}

void Log::SetConsole(bool on) { State().console = on; }

}  // namespace pl
