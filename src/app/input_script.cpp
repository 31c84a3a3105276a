#include "app/input_script.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/file_reader.h"
#include "platform/core/log.h"
#include "platform/input/pointer.h"
#include "platform/press/scene_press.h"
#include "platform/ui/ui.h"

namespace pl::app {

bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out,
                      std::string& error) {
    const auto where = [&](std::size_t i) { return fileName + ": entry " + std::to_string(i) + ": "; };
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
        if (!e.is_object()) {
            error = where(i) + "not an object";
            return false;
        }
        ScriptEvent ev;
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long long>() < 0 ||
            e["frame"].get<long long>() > 100000000) {
            error = where(i) + "\"frame\" must be a whole number from 0";
            return false;
        }
        ev.frame = e["frame"].get<int>();
        if (!e.contains("type") || !e["type"].is_string()) {
            error = where(i) + "\"type\" must be \"down\", \"move\", \"up\", \"press\" or \"text\"";
            return false;
        }
        const std::string type = e["type"].get<std::string>();
        if (type == "press") {
            ev.type = ScriptEvent::Type::Press;
            if (!e.contains("target") || !e["target"].is_string() || e["target"].get<std::string>().empty()) {
                error = where(i) + "a press needs a \"target\" name";
                return false;
            }
            ev.target = e["target"].get<std::string>();
        } else if (type == "text") {
            ev.type = ScriptEvent::Type::Text;
            if (!e.contains("text") || !e["text"].is_string()) {
                error = where(i) + "a text event needs a \"text\" string";
                return false;
            }
            ev.target = e["text"].get<std::string>();
        } else {
            if (type == "down") ev.type = ScriptEvent::Type::Down;
            else if (type == "move") ev.type = ScriptEvent::Type::Move;
            else if (type == "up") ev.type = ScriptEvent::Type::Up;
            else {
                error = where(i) + "unknown type \"" + type + "\"";
                return false;
            }
            for (const char* k : {"x", "y"}) {
                if (!e.contains(k) || !e[k].is_number()) {
                    error = where(i) + "\"" + k + "\" must be a number of pixels";
                    return false;
                }
            }
            ev.position = {e["x"].get<float>(), e["y"].get<float>()};
        }
        out.push_back(std::move(ev));
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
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

InputScript::InputScript(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

void InputScript::Apply(int frame) {
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const ScriptEvent& e = events_[next_++];
        switch (e.type) {
            case ScriptEvent::Type::Down: Pointer::Queue({PointerEvent::Type::Down, e.position}); break;
            case ScriptEvent::Type::Move: Pointer::Queue({PointerEvent::Type::Move, e.position}); break;
            case ScriptEvent::Type::Up: Pointer::Queue({PointerEvent::Type::Up, e.position}); break;
            case ScriptEvent::Type::Press:
                if (!UI::Press(e.target) && !ScenePress::PressObject(e.target))
                    Log::Warning("Scripted press: nothing pressable named '" + e.target + "'");
                break;
            case ScriptEvent::Type::Text:
                if (!UI::FocusedInput()) Log::Warning("Scripted text: no text input has the focus");
                UI::TypeText(e.target);
                break;
        }
    }
}

} // namespace pl::app
