#pragma once
// Scripted input for headless runs: a JSON list of
//   {"frame": F, "type": "down" | "move" | "up", "x": PX, "y": PY}   pointer events (pixels, origin bottom-left)
//   {"frame": F, "type": "press", "target": "NAME"}                   a tap on the named UI element or object
//   {"frame": F, "type": "text", "text": "Ann"}                       typed into the focused text input
// Frames count from 0; the events of frame F are applied, in file order, just before frame F runs. The
// pointer keeps its state between events.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace pl::app {

struct ScriptEvent {
    enum class Type { Down, Move, Up, Press, Text };
    int frame = 0;
    Type type = Type::Move;
    Vector2 position{0.f, 0.f};
    std::string target;  // press: the object's name; text: the typed text
};

// Reads and checks a script; on failure returns false with a message naming the file and the entry.
bool LoadInputScript(const std::filesystem::path& file, std::vector<ScriptEvent>& out, std::string& error);
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out,
                      std::string& error);

// Plays a loaded script frame by frame.
class InputScript {
public:
    explicit InputScript(std::vector<ScriptEvent> events);
    // Applies the events of `frame` (pointer events are queued for this frame; presses happen at once, so
    // give them a frame of their own after the scene is up). Unknown press targets log a warning.
    void Apply(int frame);

private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
};

} // namespace pl::app
