/*
 * Turns JSON text into a map from box name to lines in three stages: Load picks the path, LoadFile
 * reads the file, Parse checks the content. Bad content is logged rather than thrown, and the
 * table shrinks: to nothing when the document as a whole is unusable, by one entry when a single
 * box is malformed. Box still gives the caller something to show for an unknown name, so Has is
 * the way to tell whether an entry exists.
 */
#include "scenes/dialogue_table.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/application.h"
#include "platform/core/file_reader.h"
#include "platform/core/log.h"

namespace pl::scenes {
namespace {

// Stops at the first problem and leaves its reason in `why` for Parse to log, so a half-filled box
// is not returned.
std::optional<DialogueLines> ReadBox(const nlohmann::json& j, std::string& why) {
    if (!j.is_object()) {
        why = "it is not an object";
        return std::nullopt;
    }
    DialogueLines box;
    if (const auto it = j.find("speaker"); it != j.end()) {
        if (!it->is_string()) {
            why = "\"speaker\" is not a string";
            return std::nullopt;
        }
        box.speaker = it->get<std::string>();
    }
    // An absent delay keeps the struct's default. A present one must lie within 0 to 1, ends
    // included: 1.5 refuses the whole box and is not clamped.
    if (const auto it = j.find("delay"); it != j.end()) {
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 ||
            it->get<double>() > 1.0) {
            why = "\"delay\" is not a number of seconds from 0 to 1";
            return std::nullopt;
        }
        box.delay = it->get<float>();
    }
    const auto lines = j.find("lines");
    if (lines == j.end() || !lines->is_array() || lines->empty()) {
        why = "\"lines\" is not a non-empty list";
        return std::nullopt;
    }
    // One entry of another type drops the whole box, not just that line.
    for (const auto& l : *lines) {
        if (!l.is_string()) {
            why = "a line is not a string";
            return std::nullopt;
        }
        box.lines.push_back(l.get<std::string>());
    }
    return box;
}

}  // namespace

DialogueTable DialogueTable::Load() { return LoadFile(Application::dataPath() / kFileName); }

DialogueTable DialogueTable::LoadFile(const std::filesystem::path& file) {
    const FileRead read = ReadRegularFile(file);
    if (!read.ok()) {
        Log::Error("Dialogue: no lines, " + file.string() + " cannot be read: " + read.why);
        return DialogueTable();
    }
    return Parse(read.text, file.string());
}

DialogueTable DialogueTable::Parse(std::string_view text, const std::string& origin) {
    const auto refuse = [&](const std::string& reason) {
        Log::Error("Dialogue: no lines, " + origin + " " + reason);
        return DialogueTable();
    };
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return refuse("is not valid JSON");
    // For a non-object `boxes` is a mere placeholder; the next condition tests is_object first, so
    // it is not dereferenced.
    const auto boxes = j.is_object() ? j.find("boxes") : j.end();
    if (!j.is_object() || boxes == j.end() || !boxes->is_object()) return refuse("has no \"boxes\" object");

    DialogueTable t;
    for (const auto& [name, value] : boxes->items()) {
        std::string why;
        if (std::optional<DialogueLines> box = ReadBox(value, why))
            t.boxes_[name] = std::move(*box);
        else
            Log::Error("Dialogue: box \"" + name + "\" in " + origin + " is ignored: " + why);
    }
    return t;
}

DialogueLines DialogueTable::Box(const std::string& name) const {
    if (const auto it = boxes_.find(name); it != boxes_.end()) return it->second;
    Log::Error("Dialogue: no box named \"" + name + "\"");
    return {"", 0.035f, {"..."}};
}

}  // namespace pl::scenes
