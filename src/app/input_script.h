#pragma once
// Scripted input for headless runs: a JSON list of events, each with a "frame" (from 0) and a "type":
//   {"type": "down" | "move" | "up", "x": PX, "y": PY}  pointer events (pixels, origin bottom-left)
//   {"type": "press", "target": NAME}                   the named UI control or Pressable object is pressed as a
//                                                       tap at its centre would press it, whatever lies over it
//   {"type": "tap", "target": NAME}                     a down and an up at the centre of the named object's
//                                                       screen rect (a UI element, else a scene object through
//                                                       the main camera), through the real pointer path: what
//                                                       is drawn over it takes the tap (a finger held down is
//                                                       lifted first). The report's events get
//                                                       {"type": "tap", "target", "hit"} (hit: the object that
//                                                       received it, or null)
//     "wait": true on a press or tap: from its frame on, it happens at the first frame at which the target is
//     pressable (press) or reachable (tap); later events keep their own frames
//   {"type": "text", "text": S}                         typed into the focused text input
//   {"type": "key", "key": "backspace" | "enter" | "escape"}
//   {"type": "focus", "on": B}                          the application loses (false) or regains focus
//   {"type": "pause", "on": B}                          the application is paused (true) or resumed; no frames
//                                                       run while it is paused, as on the desktop
//   {"type": "crash"}                                   the process ends at once, without an orderly quit
// The events of frame F are applied, in file order, just before frame F runs. The pointer keeps its state
// between events. A target that cannot be found at its frame (without "wait") ends the run with an error naming
// the entry (exit status 2); a press on an active object that takes no press now only logs a warning.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/window_lifecycle.h"
#include "platform/core/math.h"

namespace pl::app {

struct ScriptEvent {
    enum class Type { Down, Move, Up, Press, Text, Tap, Key, Focus, Pause, Crash };
    enum class Key { Backspace, Enter, Escape };
    int frame = 0;
    Type type = Type::Move;
    Vector2 position{0.f, 0.f};
    std::string target;  // press, tap: the object's name; text: the typed text
    bool wait = false;   // press, tap
    bool on = false;     // focus, pause
    Key key = Key::Enter;
    std::size_t index = 0;  // the entry's place in the file
};

// Reads and checks a script; on failure returns false with a message naming the file and the entry.
bool LoadInputScript(const std::filesystem::path& file, std::vector<ScriptEvent>& out, std::string& error);
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out,
                      std::string& error);
// The --input option as the hosts take it: no file, no events; a file that does not load prints
// "--input: <why>" to standard error and returns false (the host then exits with status 2).
bool LoadInputOption(const std::optional<std::filesystem::path>& file, std::vector<ScriptEvent>& out);

// Plays a loaded script frame by frame.
class InputScript {
public:
    struct Step {
        bool crash = false;  // a crash event came: end the process now
        std::string error;   // not empty: the run cannot go on (message names the file and the entry)
    };

    explicit InputScript(std::vector<ScriptEvent> events, std::string fileName = "input");
    // Applies the events due at `frame` and the waiting ones whose target is ready. Pointer events and taps
    // are queued for this frame; presses, text and keys happen at once.
    [[nodiscard]] Step Apply(int frame);
    // Paused by a pause event: the host runs no frames.
    [[nodiscard]] bool paused() const { return life_.minimized(); }
    // Logs a warning for every waiting event whose target never became ready.
    void WarnUnfinished() const;

private:
    // Whether the event could act now; acts when it can. `error` is set for a missing target without wait.
    bool TryAct(const ScriptEvent& e, std::string& error);

    std::vector<ScriptEvent> events_;
    std::vector<ScriptEvent> waiting_;
    std::string fileName_;
    std::size_t next_ = 0;
    WindowLifecycle life_;
};

}  // namespace pl::app
