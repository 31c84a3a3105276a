#pragma once
// RichText: splits a text with style tags into runs that a renderer draws one after the other.
// Tags: <b>..</b> bold, <i>..</i> italic, <s>..</s> struck through, <u>..</u> underlined,
// <color=#RRGGBB> or <color=#RRGGBBAA> (also quoted, or one of the names white, black, red, green, blue,
// yellow, gray/grey, clear) .. </color>, <size=N> (pixels) .. </size>. Tag names are matched without regard to
// letter case. Tags nest; a closing tag ends the innermost open tag of its kind. A tag left open runs to the
// end of the text. Anything that is not a well-formed tag of this list, and a closing tag with no open tag
// of its kind, stays in the text as written. Between <noparse> and the next </noparse> (or the end of the
// text) nothing is a tag: it is drawn as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/color.h"

namespace pl {

struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;
    // Set by <color>; otherwise the text's own colour applies.
    std::optional<Color> color;
    // Set by <size>; otherwise the text's own font size applies.
    std::optional<float> size;

    [[nodiscard]] bool SameStyle(const TextRun& o) const {
        return bold == o.bold && italic == o.italic && strikethrough == o.strikethrough && underline == o.underline &&
               color == o.color && size == o.size;
    }
};

class RichText {
public:
    // Runs in text order; adjacent runs of the same style are merged and empty runs dropped.
    [[nodiscard]] static std::vector<TextRun> Parse(std::string_view text);
    // The text without its tags (the concatenation of the runs).
    [[nodiscard]] static std::string Strip(std::string_view text);
    // `text` as markup that draws it as written, whatever it holds (every '<' is taken literally).
    [[nodiscard]] static std::string Literal(std::string_view text);
};

}  // namespace pl
