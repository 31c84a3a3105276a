/*
 * Collects events in one process-wide state while recording is on. That state is a function-local
 * static, built on first use, so an Emit during static initialization still finds it ready.
 */
#include "platform/core/event_log.h"

namespace pl {
namespace {

struct State {
    bool recording = false;
    int frame = 0;
    std::vector<LoggedEvent> events;
    std::size_t dropped = 0;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void EventLog::Emit(std::string_view type, std::initializer_list<EventField> fields) {
    State& s = S();
    if (!s.recording) return;
    // Once full, the log keeps its earliest events and a new one only raises the dropped count.
    if (s.events.size() >= kKeep) {
        ++s.dropped;
        return;
    }
    LoggedEvent e;
    e.frame = s.frame;
    e.type = type;
    e.fields.reserve(fields.size());
    for (const EventField& f : fields) e.fields.emplace_back(std::string(f.key), f.value);
    s.events.push_back(std::move(e));
}

void EventLog::SetRecording(bool on) { S().recording = on; }
bool EventLog::recording() { return S().recording; }
void EventLog::SetFrame(int frame) { S().frame = frame; }
int EventLog::frame() { return S().frame; }
const std::vector<LoggedEvent>& EventLog::Events() { return S().events; }
std::size_t EventLog::dropped() { return S().dropped; }

// The recording switch survives a Clear; frame numbering restarts at 0.
void EventLog::Clear() {
    S().events.clear();
    S().dropped = 0;
    S().frame = 0;
}

}  // namespace pl
