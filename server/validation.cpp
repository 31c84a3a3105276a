/*
 * Turns raw request text into checked values, or refuses it with a reason. Bodies and names first
 * go through the same strict UTF-8 decoder. A body's code points are then dropped and its bytes go
 * to the JSON parser, while a name is trimmed, screened and encoded again from its code points.
 * The identifier tests look at bytes alone, since they accept nothing but ASCII. No state is kept
 * between calls.
 */
#include "validation.h"

#include <algorithm>
#include <vector>

namespace pl::server::validation {
namespace {

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Decodes strict UTF-8 (no overlong forms, surrogates or values above U+10FFFF); false on any fault.
bool Decode(std::string_view s, std::vector<char32_t>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t cp = 0;
        // The first byte fixes the length. C0 and C1 could start only overlong pairs and F5
        // upwards would exceed U+10FFFF, so they are refused below along with stray continuation
        // bytes.
        if (b0 < 0x80) {
            n = 1;
            cp = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            n = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            n = 3;
            cp = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            n = 4;
            cp = b0 & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before the loop could read past it.
        if (i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        // Catches what the first byte cannot show: E0 80 AF would decode to 0x2F, an overlong '/'.
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.push_back(cp);
        i += n;
    }
    return true;
}

// Used for trimming only. U+200B is not in this set, so at the end of a name it is refused as
// zero-width, not trimmed.
bool IsSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Characters that break a row or change how the text around them is drawn.
const char* Forbidden(char32_t c) {
    // The text returned completes "the name holds ..."; null means the character is allowed. A tab
    // is trimmed at the ends of a name but refused inside it.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return "a control character";
    if (c == 0x2028 || c == 0x2029) return "a line or paragraph separator";
    if (c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
        return "a bidirectional control character";
    if ((c >= 0x200B && c <= 0x200D) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF || c == 0x180E)
        return "a zero-width character";
    if (c == '<' || c == '>') return "a markup character ('<' or '>')";
    return nullptr;
}

// The reverse of Decode. It checks nothing itself and relies on getting code points that Decode
// accepted.
void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

bool IsUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The length is already known to be 36, so these four positions exist. Version and variant
        // digits are not examined.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !IsLowerHex(s[i])) return false;
    }
    return true;
}

bool IsEnvironment(std::string_view s) {
    return !s.empty() && s.size() <= 32 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool IsBoardKey(std::string_view s) { return s.size() == 64 && std::all_of(s.begin(), s.end(), IsLowerHex); }

bool IsToken(std::string_view s) { return IsBoardKey(s); }

std::optional<nlohmann::json> ParseBody(std::string_view body, std::string& why) {
    // Size comes first, so an oversized body costs no decoding or parsing.
    if (body.size() > kMaxBodyBytes) {
        why = "the body is larger than 4096 bytes";
        return std::nullopt;
    }
    std::vector<char32_t> ignored;
    if (!Decode(body, ignored)) {
        why = "the body is not UTF-8";
        return std::nullopt;
    }
    // With exceptions off, a syntax error comes back as a discarded value, which the next test
    // picks up.
    nlohmann::json j = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        why = "the body is not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = "the body is not a JSON object";
        return std::nullopt;
    }
    return j;
}

std::optional<std::string> CheckName(std::string_view utf8, std::string& why) {
    std::vector<char32_t> cps;
    if (!Decode(utf8, cps)) {
        why = "the name is not UTF-8";
        return std::nullopt;
    }
    auto first = std::find_if_not(cps.begin(), cps.end(), IsSpace);
    // The backward search stops at `first`, and base() is one past the last kept character: for "
    // ab " first is 2 and last is 4. In a blank name both are the end.
    auto last = std::find_if_not(cps.rbegin(), std::make_reverse_iterator(first), IsSpace).base();
    if (first == last) {
        why = "the name is empty";
        return std::nullopt;
    }
    // Counts code points, not bytes: 127 four-byte characters take 508 bytes and still pass.
    if (static_cast<std::size_t>(last - first) > kMaxNameCodePoints) {
        why = "the name is longer than 127 characters";
        return std::nullopt;
    }
    std::string out;
    for (auto it = first; it != last; ++it) {
        if (const char* what = Forbidden(*it)) {
            why = std::string("the name holds ") + what;
            return std::nullopt;
        }
        Encode(*it, out);
    }
    return out;
}

std::optional<int> CheckScore(const nlohmann::json& value, std::string& why) {
    if (!value.is_number_integer()) {
        why = "the score is not a JSON integer";
        return std::nullopt;
    }
    // Compared as unsigned, because 18446744073709551615 read as a signed 64-bit number would turn
    // into -1.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(kMaxScore)) return static_cast<int>(v);
    } else {
        const auto v = value.get<std::int64_t>();
        if (v >= 0 && v <= kMaxScore) return static_cast<int>(v);
    }
    why = "the score is not in 0 to 1000000";
    return std::nullopt;
}

std::optional<int> CheckLimit(std::string_view text, std::string& why) {
    // Set ahead of the checks so that both refusals share it; cleared on success.
    why = "limit is not a whole number from 1 to 100";
    // Three digits at most keep std::stoi from overflowing. Leading zeros pass, so "007" is 7,
    // while "000" fails the range test below.
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int v = std::stoi(std::string(text));
    if (v < 1 || v > kMaxLimit) return std::nullopt;
    why.clear();
    return v;
}

}  // namespace pl::server::validation
