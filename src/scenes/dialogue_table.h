#pragma once
// DialogueTable: the lines of the game's dialogue boxes, by box name, from data/dialogue.json:
//   {"boxes": {"runElder": {"speaker": "The Elder", "delay": 0.035, "lines": ["...", "..."]}, ...}}
// Boxes: "runElder" (the meeting on the track), "elderRoom" (the elder's greeting in the cabin), "questsDrawn"
// and "questClaimed" (the quest board's boxes for a new day's draw and for a claim).
//  - "speaker" and "delay" (seconds after each typed character, 0 to 1) are optional; "lines" is a non-empty
//    list of texts.
//  - A missing or malformed file logs an error and the table is empty; a malformed box logs an error naming it
//    and is left out. A box that the table does not hold gives one line "..." (logged).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pl::scenes {

struct DialogueLines {
    std::string speaker;
    float delay = 0.035f;
    std::vector<std::string> lines;
};

class DialogueTable {
public:
    static constexpr const char* kFileName = "dialogue.json";

    // The file in the game's data folder (Application::dataPath()).
    [[nodiscard]] static DialogueTable Load();
    [[nodiscard]] static DialogueTable LoadFile(const std::filesystem::path& file);
    // The table of a file's text; `origin` names it in the log lines.
    [[nodiscard]] static DialogueTable Parse(std::string_view text, const std::string& origin);

    [[nodiscard]] DialogueLines Box(const std::string& name) const;
    [[nodiscard]] bool Has(const std::string& name) const { return boxes_.count(name) != 0; }

private:
    std::map<std::string, DialogueLines> boxes_;
};

}  // namespace pl::scenes
