/*
 * Turns a JSON list of timed events into pointer, keyboard, focus and press actions. Parsing
 * checks every entry and sorts the list by frame; Apply is then called once per frame with rising
 * frame numbers and walks the list with next_, never going back. Presses and taps go through
 * TryAct, which either acts, asks to be retried or reports an error. Those to be retried move to
 * waiting_ and are tried again at the start of each later Apply.
 */
#include "app/input_script.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/event_log.h"
#include "platform/core/file_reader.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/pointer.h"
#include "platform/press/scene_press.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_system.h"

namespace pl::app {
namespace {

constexpr const char* kTypes =
    "\"down\", \"move\", \"up\", \"press\", \"tap\", \"text\", \"key\", \"focus\", \"pause\" or \"crash\"";

// Where a tap at the named object lands: the top-most drawn UI object of that name under a screen-space
// canvas (its rect's centre), else the active scene object of that name (under no canvas) through the main
// camera.
struct Spot {
    GameObject* object = nullptr;
    std::optional<Vector2> point;
};

// Searches the draw order from its end, so of several elements with one name the last drawn wins.
// An object under a canvas that is not screen-space gets no spot: the loop skips it, and the
// camera branch takes only objects under no canvas. The result may also hold an object without a
// point, when the camera cannot place it, and callers must check both.
Spot FindSpot(const std::string& name) {
    if (const UISystem* ui = UISystem::Find()) {
        const std::vector<UIElement*> order = ui->DrawOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            GameObject& go = (*it)->gameObject();
            if (go.name != name) continue;
            const Canvas* root = RectTransform::RootCanvasOf(go);
            if (!root || root->renderMode != Canvas::RenderMode::ScreenSpace) continue;
            return {&go, RectTransform::RectOf(go).center()};
        }
    }
    // A UI object that is not drawn is not tapped through the camera.
    if (GameObject* go = FindObject(name); go && !RectTransform::RootCanvasOf(*go))
        return {go, ScenePress::ScreenPointOf(*go)};
    return {};
}

// The upper bounds are exclusive: on a screen 1280 wide, x = 1279.5 is on it and x = 1280 is not.
bool OnScreen(const Vector2& p) {
    return p.x >= 0.f && p.y >= 0.f && p.x < static_cast<float>(Screen::width()) &&
           p.y < static_cast<float>(Screen::height());
}

// A tap at the spot reaches the object: its hit element or the object taking the press is the object.
bool Reaches(const Spot& s) {
    // The point is checked against the screen before anything is looked up under it.
    if (!s.object || !s.point || !OnScreen(*s.point)) return false;
    // The object taking the press and the element hit by the raycast can differ, so a match with
    // either one is enough.
    if (PointerTarget(*s.point) == s.object) return true;
    const UIElement* hit = UI::Raycast(*s.point);
    return hit && &hit->gameObject() == s.object;
}

// Both lists are fetched anew on every call, so a waiting press sees controls that became
// pressable since the last frame.
bool Pressable(const std::string& name) {
    const std::vector<std::string> ui = UI::Pressables();
    if (std::find(ui.begin(), ui.end(), name) != ui.end()) return true;
    const std::vector<std::string> scene = ScenePress::PressableObjects();
    return std::find(scene.begin(), scene.end(), name) != scene.end();
}

}  // namespace

// Stops at the first bad entry and names its position in the file, counted from 0. By then out may
// hold the entries before it, so use out only when this returns true.
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out,
                      std::string& error) {
    const auto where = [&](std::size_t i) { return fileName + ": entry " + std::to_string(i) + ": "; };
    // The false argument turns off exceptions: bad JSON yields a discarded value, which is tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = fileName + ": not valid JSON";
        return false;
    }
    if (!doc.is_array()) {
        error = fileName + ": expected a JSON list of events";
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& e = doc[i];
        const auto fail = [&](const std::string& why) {
            error = where(i) + why;
            return false;
        };
        if (!e.is_object()) return fail("not an object");
        ScriptEvent ev;
        // The position in the file is kept because sorting moves the entries, and later messages
        // still have to name the right one.
        ev.index = i;
        // The type is tested before the value is read, since get would throw on a string. A number
        // written as 5.0 is refused as not an integer, and the upper limit keeps the value within
        // an int.
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long long>() < 0 ||
            e["frame"].get<long long>() > 100000000)
            return fail("\"frame\" must be a whole number from 0");
        ev.frame = e["frame"].get<int>();
        if (!e.contains("type") || !e["type"].is_string()) return fail(std::string("\"type\" must be ") + kTypes);
        const std::string type = e["type"].get<std::string>();
        // Returns false without touching the destination when the key is absent, of another type,
        // or empty where that is not allowed. Only text events accept an empty string.
        const auto needString = [&](const char* key, std::string& into, bool nonEmpty) {
            if (!e.contains(key) || !e[key].is_string() || (nonEmpty && e[key].get<std::string>().empty()))
                return false;
            into = e[key].get<std::string>();
            return true;
        };
        const auto needBool = [&](const char* key, bool& into) {
            if (!e.contains(key) || !e[key].is_boolean()) return false;
            into = e[key].get<bool>();
            return true;
        };
        // Refused on other types rather than ignored, so that a script cannot seem to wait where
        // it does not.
        if (e.contains("wait") && type != "press" && type != "tap")
            return fail("\"wait\" belongs to a press or a tap only");
        if (e.contains("wait") && !needBool("wait", ev.wait)) return fail("\"wait\" must be true or false");
        if (type == "press" || type == "tap") {
            ev.type = type == "press" ? ScriptEvent::Type::Press : ScriptEvent::Type::Tap;
            if (!needString("target", ev.target, true)) return fail("a " + type + " needs a \"target\" name");
        } else if (type == "text") {
            ev.type = ScriptEvent::Type::Text;
            if (!needString("text", ev.target, false)) return fail("a text event needs a \"text\" string");
        } else if (type == "key") {
            ev.type = ScriptEvent::Type::Key;
            std::string key;
            // A missing key gets a name that matches none below, so it ends in the same message as
            // an unknown one.
            if (!needString("key", key, true)) key = "?";
            if (key == "backspace")
                ev.key = ScriptEvent::Key::Backspace;
            else if (key == "enter")
                ev.key = ScriptEvent::Key::Enter;
            else if (key == "escape")
                ev.key = ScriptEvent::Key::Escape;
            else
                return fail("\"key\" must be \"backspace\", \"enter\" or \"escape\"");
        } else if (type == "focus" || type == "pause") {
            ev.type = type == "focus" ? ScriptEvent::Type::Focus : ScriptEvent::Type::Pause;
            if (!needBool("on", ev.on)) return fail("a " + type + " event needs \"on\": true or false");
        } else if (type == "crash") {
            ev.type = ScriptEvent::Type::Crash;
        } else if (type == "down" || type == "move" || type == "up") {
            ev.type = type == "down"   ? ScriptEvent::Type::Down
                      : type == "move" ? ScriptEvent::Type::Move
                                       : ScriptEvent::Type::Up;
            for (const char* k : {"x", "y"}) {
                if (!e.contains(k) || !e[k].is_number())
                    return fail(std::string("\"") + k + "\" must be a number of pixels");
            }
            const double x = e["x"].get<double>(), y = e["y"].get<double>();
            // Written as a negated test so that NaN would fail too. Negative and off-screen
            // positions are accepted, as a pointer may leave the screen.
            if (!(std::abs(x) < 1e7 && std::abs(y) < 1e7)) return fail("\"x\" and \"y\" must be finite pixel numbers");
            ev.position = {static_cast<float>(x), static_cast<float>(y)};
        } else {
            return fail("unknown type \"" + type + "\" (" + kTypes + ")");
        }
        out.push_back(std::move(ev));
    }
    // The sort must be stable so that events of one frame keep their file order, such as a down
    // before its up. Entries 0, 1 and 2 with frames 5, 2 and 5 run as 1, 0, 2.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

bool LoadInputScript(const std::filesystem::path& file, std::vector<ScriptEvent>& out, std::string& error) {
    const FileRead read = ReadRegularFile(file);
    if (!read.ok()) {
        error = file.string() + ": cannot be read: " + read.why;
        return false;
    }
    return ParseInputScript(read.text, file.string(), out, error);
}

InputScript::InputScript(std::vector<ScriptEvent> events, std::string fileName)
    : events_(std::move(events)), fileName_(std::move(fileName)) {}

// Has three outcomes. True means the event is done with; false with an empty error means try again
// next frame; false with an error means the script is at fault. Only an event with wait set gives
// the second.
bool InputScript::TryAct(const ScriptEvent& e, std::string& error) {
    const std::string where =
        fileName_ + ": entry " + std::to_string(e.index) + " (frame " + std::to_string(e.frame) + "): ";
    switch (e.type) {
        case ScriptEvent::Type::Press:
            if (e.wait && !Pressable(e.target)) return false;
            // The UI is asked first, and the scene only if no UI control took the press, so a name
            // used in both presses just one.
            if (UI::Press(e.target) || ScenePress::PressObject(e.target)) return true;
            // An object that is there but takes no press now (a control switched off) is pressed in vain, as
            // a player's finger would be; a name that nothing carries is a fault of the script.
            if (FindObject(e.target)) {
                Log::Warning("Scripted press: '" + e.target + "' takes no press now");
                return true;
            }
            error = where + "no active object named '" + e.target + "' to press";
            return false;
        case ScriptEvent::Type::Tap: {
            const Spot spot = FindSpot(e.target);
            // Without wait, a covered or off-screen target is still tapped, and whatever lies at
            // that point receives it.
            if (e.wait && !Reaches(spot)) return false;
            // Reached with an incomplete spot only by taps that do not wait, since Reaches already
            // demands an object and a point.
            if (!spot.object || !spot.point) {
                error = where + (spot.object ? "'" + e.target + "' is not in front of the camera"
                                             : "no drawn UI element or active object named '" + e.target + "' to tap");
                return false;
            }
            // Looked up before the tap is queued, so the log names what was under the point at
            // that moment. Off the screen the hit is logged as an empty value.
            const GameObject* hit = OnScreen(*spot.point) ? PointerTarget(*spot.point) : nullptr;
            EventLog::Emit("tap", {{"target", e.target}, {"hit", hit ? EventValue(hit->name) : EventValue()}});
            // One finger: one that is down is lifted first (else the tap's down would not be a new press).
            Pointer::Queue({PointerEvent::Type::Up, Pointer::position()});
            Pointer::Queue({PointerEvent::Type::Down, *spot.point});
            Pointer::Queue({PointerEvent::Type::Up, *spot.point});
            return true;
        }
        default:
            break;
    }
    return true;
}

// An event that waits does not hold up later ones: a tap due at frame 10 may still be waiting
// while a press due at frame 20 goes ahead.
InputScript::Step InputScript::Apply(int frame) {
    Step step;
    // Waiting events first, in file order: they were due earlier.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        // Erasing returns the next iterator, so the loop advances itself only when the event
        // stays.
        if (TryAct(*it, step.error))
            it = waiting_.erase(it);
        else
            ++it;
    }
    // Takes everything due up to this frame, so events of a skipped frame number run late rather
    // than being lost. next_ moves on before the event acts, so none is taken from the list twice.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const ScriptEvent& e = events_[next_++];
        switch (e.type) {
            case ScriptEvent::Type::Down:
                Pointer::Queue({PointerEvent::Type::Down, e.position});
                break;
            case ScriptEvent::Type::Move:
                Pointer::Queue({PointerEvent::Type::Move, e.position});
                break;
            case ScriptEvent::Type::Up:
                Pointer::Queue({PointerEvent::Type::Up, e.position});
                break;
            case ScriptEvent::Type::Press:
            case ScriptEvent::Type::Tap:
                if (!TryAct(e, step.error)) {
                    // An error ends the step at once, and the remaining events of this frame are
                    // not applied. An empty error means the event only has to wait.
                    if (!step.error.empty()) return step;
                    waiting_.push_back(e);
                }
                break;
            case ScriptEvent::Type::Text:
                // Typing without a focused input is warned about but does not stop the run.
                if (!UI::FocusedInput()) Log::Warning("Scripted text: no text input has the focus");
                UI::TypeText(e.target);
                break;
            case ScriptEvent::Type::Key:
                if (!UI::FocusedInput()) Log::Warning("Scripted key: no text input has the focus");
                if (e.key == ScriptEvent::Key::Backspace)
                    UI::Backspace();
                else if (e.key == ScriptEvent::Key::Enter)
                    UI::Submit();
                else
                    UI::Cancel();
                break;
            case ScriptEvent::Type::Focus:
            case ScriptEvent::Type::Pause: {
                // The two flags point opposite ways: focus with on false and pause with on true
                // both take the window away.
                const bool lose = e.type == ScriptEvent::Type::Focus ? !e.on : e.on;
                // As on the desktop: a finger that is down is let go when the window goes.
                if (lose && Pointer::held()) Pointer::Queue({PointerEvent::Type::Up, Pointer::position()});
                if (e.type == ScriptEvent::Type::Focus)
                    life_.SetFocused(e.on);
                else
                    life_.SetMinimized(e.on);
                break;
            }
            case ScriptEvent::Type::Crash:
                // Returns at once, so events listed after the crash for the same frame are
                // dropped.
                step.crash = true;
                return step;
        }
    }
    return step;
}

// Meant for the end of a run, when whatever is left in waiting_ can no longer happen. It only
// warns and leaves the exit code alone.
void InputScript::WarnUnfinished() const {
    for (const ScriptEvent& e : waiting_)
        Log::Warning(fileName_ + ": entry " + std::to_string(e.index) + ": the " +
                     (e.type == ScriptEvent::Type::Tap ? "tap" : "press") + " target '" + e.target + "' never became " +
                     (e.type == ScriptEvent::Type::Tap ? "reachable" : "pressable"));
}

// Having no file is a success with an empty list, so callers can run without a script. A failure
// is printed here, and the caller only has to choose its exit code.
bool LoadInputOption(const std::optional<std::filesystem::path>& file, std::vector<ScriptEvent>& out) {
    out.clear();
    if (!file) return true;
    std::string error;
    if (LoadInputScript(*file, out, error)) return true;
    std::cerr << "--input: " << error << "\n";
    return false;
}

}  // namespace pl::app
