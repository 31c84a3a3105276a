/*
 * Splits a text with inline tags into runs of uniform style. Parse scans from left to right:
 * ParseTag recognises a tag, Style tracks what is open, and the text gathered so far is flushed as
 * a run whenever a tag takes effect. Whatever is not a valid tag, or closes something that is not
 * open, stays in the output as ordinary characters. Literal and Strip build on the same rules, so
 * a change to Parse affects them too.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace pl {
namespace {

enum class Kind { Bold, Italic, Strike, Underline, Color, Size };

struct Tag {
    Kind kind;
    bool closing;
    std::optional<Color> color;
    std::optional<float> size;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 0x7F can be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

constexpr std::string_view kNoParse = "<noparse>";
constexpr std::string_view kNoParseEnd = "</noparse>";

// Only `s` is lowered, so `prefix` must be given in lower case or it can never match.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

std::size_t FindNoCase(std::string_view s, std::string_view what, std::size_t from) {
    for (std::size_t i = from; i + what.size() <= s.size(); ++i)
        if (StartsWithNoCase(s.substr(i), what)) return i;
    return std::string_view::npos;
}

std::string_view Unquote(std::string_view v) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Expects a lower-case name. An unknown one gives nullopt, which makes ParseTag reject the tag, so
// it shows as text.
std::optional<Color> NamedColor(const std::string& name) {
    if (name == "white") return Color::white();
    if (name == "black") return Color::black();
    if (name == "red") return Color::red();
    if (name == "green") return Color::green();
    if (name == "blue") return Color::blue();
    if (name == "yellow") return Color::yellow();
    if (name == "gray" || name == "grey") return Color::gray();
    if (name == "clear") return Color::clear();
    return std::nullopt;
}

// The body of a tag, between '<' and '>'.
std::optional<Tag> ParseTag(std::string_view body) {
    const bool closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    const std::size_t eq = body.find('=');
    // Without '=' the position is npos and substr takes the whole body as the name.
    const std::string name = Lower(body.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : Unquote(body.substr(eq + 1));
    const bool hasValue = eq != std::string_view::npos;
    if (closing && hasValue) return std::nullopt;
    auto simple = [&](Kind k) -> std::optional<Tag> {
        if (hasValue) return std::nullopt;
        return Tag{k, closing, std::nullopt, std::nullopt};
    };
    if (name == "b") return simple(Kind::Bold);
    if (name == "i") return simple(Kind::Italic);
    if (name == "s") return simple(Kind::Strike);
    if (name == "u") return simple(Kind::Underline);
    if (name == "color") {
        if (closing) return Tag{Kind::Color, true, std::nullopt, std::nullopt};
        std::optional<Color> c = value.empty()          ? std::nullopt
                                 : value.front() == '#' ? Color::FromHex(value)
                                                        : NamedColor(Lower(value));
        if (!c) return std::nullopt;
        return Tag{Kind::Color, false, c, std::nullopt};
    }
    if (name == "size") {
        if (closing) return Tag{Kind::Size, true, std::nullopt, std::nullopt};
        float v = 0.f;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The whole value must be a number, so "12px" is refused. Writing !(v > 0) instead of v <=
        // 0 refuses NaN as well.
        if (ec != std::errc() || end != value.data() + value.size() || !(v > 0.f)) return std::nullopt;
        return Tag{Kind::Size, false, std::nullopt, v};
    }
    return std::nullopt;
}

// The styles open at one point of the text. On/off styles are counted, so two opening b tags need
// two closing ones before bold ends. Colours and sizes are stacks, so closing one brings back the
// value around it. Each kind is tracked on its own, which lets tags of different kinds overlap
// without proper nesting.
struct Style {
    int bold = 0, italic = 0, strike = 0, underline = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;

    int& Count(Kind k) {
        switch (k) {
            case Kind::Bold:
                return bold;
            case Kind::Italic:
                return italic;
            case Kind::Strike:
                return strike;
            // Stands for Underline: Apply deals with Color and Size before it calls Count.
            default:
                return underline;
        }
    }
    // Applies the tag; false when a closing tag has nothing to close.
    bool Apply(const Tag& t) {
        if (t.kind == Kind::Color) {
            if (!t.closing)
                colors.push_back(*t.color);
            else if (colors.empty())
                return false;
            else
                colors.pop_back();
            return true;
        }
        if (t.kind == Kind::Size) {
            if (!t.closing)
                sizes.push_back(*t.size);
            else if (sizes.empty())
                return false;
            else
                sizes.pop_back();
            return true;
        }
        int& n = Count(t.kind);
        if (!t.closing)
            ++n;
        else if (n == 0)
            return false;
        else
            --n;
        return true;
    }
    [[nodiscard]] TextRun Run() const {
        TextRun r;
        r.bold = bold > 0;
        r.italic = italic > 0;
        r.strikethrough = strike > 0;
        r.underline = underline > 0;
        if (!colors.empty()) r.color = colors.back();
        if (!sizes.empty()) r.size = sizes.back();
        return r;
    }
};

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text) {
    std::vector<TextRun> runs;
    Style style;
    TextRun current = style.Run();
    // Ends the current run. Text in the same style as the last run is appended to it, so tags with
    // no net effect do not split a run.
    auto flush = [&] {
        if (current.text.empty()) return;
        if (!runs.empty() && runs.back().SameStyle(current))
            runs.back().text += current.text;
        else
            runs.push_back(current);
        current.text.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        // This comes before the general tag check, as ParseTag does not know this name. Tags
        // inside the block are copied unread; without an end marker the block reaches to the end
        // of the text.
        if (text[i] == '<' && StartsWithNoCase(text.substr(i), kNoParse)) {
            const std::size_t from = i + kNoParse.size();
            const std::size_t end = FindNoCase(text, kNoParseEnd, from);
            current.text += text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
            i = end == std::string_view::npos ? text.size() : end + kNoParseEnd.size();
            continue;
        }
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            const std::size_t nextOpen = text.find('<', i + 1);
            // A '<' that meets another '<' before any '>' is plain text. In "a < b" followed by a
            // tag, the first '<' is kept and the tag still works.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
                const std::optional<Tag> tag = ParseTag(text.substr(i + 1, close - i - 1));
                if (tag) {
                    Style next = style;
                    if (next.Apply(*tag)) {
                        // The flush must come first: the pending text belongs to the old style,
                        // and replacing `current` would discard it.
                        flush();
                        style = std::move(next);
                        current = style.Run();
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        current.text += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string RichText::Literal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Wrapping each '<' by itself, not the whole text, keeps an end marker inside the input
        // from closing the wrapper early.
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out += c;
    }
    return out;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    // Rejected tags remain in the result, because Parse returns them as text.
    for (const TextRun& r : Parse(text)) out += r.text;
    return out;
}

}  // namespace pl
